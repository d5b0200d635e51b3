// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

class QComboBox;
class QLineEdit;

// How the beer is conditioned: the carbonation method, how long it is lagered or matured, and the
// carbonation in volumes of carbon dioxide. The menus show localized words; the recipe (for a
// batch, its own copy of the recipe) keeps the English ones.
class BRWConditioningCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWConditioningCellController(BRWWindowController *windowController, QWidget *parent = nullptr);

    static const QStringList &methods();
    static const QStringList &maturations();

    QLineEdit *volumesTextField() const { return m_volumesTextField; }
    QComboBox *methodPopUp() const { return m_methodPopUp; }
    QComboBox *maturationPopUp() const { return m_maturationPopUp; }

    void prepareCell() override;
    void updateCell() override;
    void selectionChanged(QComboBox *sender);
    void changeValue();

private:
    QLineEdit *m_volumesTextField = nullptr;
    QComboBox *m_methodPopUp = nullptr;
    QComboBox *m_maturationPopUp = nullptr;
};
