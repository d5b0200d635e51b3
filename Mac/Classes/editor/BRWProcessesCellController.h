// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

#include <QList>

class QComboBox;
class QFormLayout;
class QLineEdit;

// The cell of the recipe's process choices: mash type, wort fermentability, mash efficiency, boil
// duration, fermentation temperature, and the steeping duration and temperature of specialty
// grains. Menus show localized words; the recipe keeps the English ones.
class BRWProcessesCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWProcessesCellController(BRWWindowController *windowController, QWidget *parent = nullptr);

    static const QStringList &mashTypes();
    static const QStringList &fermentabilities();
    // The stored key of the field with each tag, 0 to 4.
    static const QStringList &fieldKeys();

    QComboBox *typePopUp() const { return m_typePopUp; }
    QComboBox *wortFermentabilityPopup() const { return m_wortFermentabilityPopup; }
    QLineEdit *field(int tag) const { return m_fields.value(tag); }
    QLineEdit *boilDurationTextField() const { return field(1); }
    QLineEdit *temperatureField() const { return field(2); }

    void prepareCell() override;
    void updateCell() override;
    void selectionChanged(QComboBox *sender);
    virtual void valueChanged(int tag);

    // "%@ %@": whole minutes in the user's locale and the localized "mins".
    static QString minutesText(const Value &stored);

protected:
    QFormLayout *formLayout() const { return m_form; }

private:
    QComboBox *m_typePopUp = nullptr;
    QComboBox *m_wortFermentabilityPopup = nullptr;
    QList<QLineEdit *> m_fields;
    QFormLayout *m_form = nullptr;
};
