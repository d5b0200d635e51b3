// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

#include <QList>

class QLineEdit;

// The cell of the six target volumes, from the wort before the boil to the finished beer. Every
// edit derives the water added in the fermenter and copies the volumes into the recipe's own copy
// of its equipment profile, which from then on belongs to this recipe alone. The measured volumes
// of a batch use the same fields through a subclass.
class BRWVolumesCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWVolumesCellController(BRWWindowController *windowController, QWidget *parent = nullptr);

    // The stored key of the field with each tag, 0 to 5.
    static const QStringList &volumeKeys();
    // The field with the tag; the tag is the field's index.
    QLineEdit *field(int tag) const { return m_fields.value(tag); }
    QLineEdit *preboilTextField() const { return field(0); }
    QLineEdit *postBoilTextField() const { return field(1); }
    QLineEdit *transferredField() const { return field(2); }
    QLineEdit *waterAddedTextField() const { return field(3); }
    QLineEdit *pitchingTextField() const { return field(4); }
    QLineEdit *finalTextField() const { return field(5); }

    void prepareCell() override;
    void updateCell() override;
    // The action of the field with the tag.
    virtual void valueChanged(int tag);

    // "VolumeWaterAdded" = max(0, "VolumeAtPitching" − "VolumeToFermenter"), in single precision.
    static void deriveWaterAdded(Value recipe);

private:
    QList<QLineEdit *> m_fields;
};
