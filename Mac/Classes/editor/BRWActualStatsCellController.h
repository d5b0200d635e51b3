// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

class QLabel;
class QPushButton;

// What the brewer measured, in the batch's "Actuals": the three gravities on buttons that open the
// gravity reading popover, and what the batch recalculation derives from them (colour, alcohol,
// attenuation, bitterness and the bitterness-to-gravity ratio), shown only.
class BRWActualStatsCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWActualStatsCellController(BRWWindowController *windowController, QWidget *parent = nullptr);

    QPushButton *ogButton() const { return m_gravityButtons[1]; }
    QPushButton *fgButton() const { return m_gravityButtons[2]; }
    QLabel *colorLabelTextField() const { return m_colorLabel; }
    QLabel *colorTextField() const { return m_color; }
    QLabel *abvTextField() const { return m_abv; }
    QLabel *abwTextField() const { return m_abw; }
    QLabel *attenuationTextField() const { return m_attenuation; }
    QLabel *ibuLabelTextField() const { return m_ibuLabel; }
    QLabel *ibuTextField() const { return m_ibu; }

    void prepareCell() override;
    void setItem(const Value &item) override;
    void updateCell() override;
    // Entry type 0 pre-boil gravity, 1 OG, 2 FG.
    void openEntryControllerWithType(int entryType, QWidget *sender);

    // "-" unless there is bitterness and an OG above 1.001; else IBU ÷ gravity points, 2 decimals.
    static QString bitternessRatioText(const Value &actuals);

private:
    QPushButton *m_gravityButtons[3] {};
    QLabel *m_colorLabel = nullptr;
    QLabel *m_color = nullptr;
    QLabel *m_abv = nullptr;
    QLabel *m_abw = nullptr;
    QLabel *m_attenuation = nullptr;
    QLabel *m_ibuLabel = nullptr;
    QLabel *m_ibu = nullptr;
    QLabel *m_bugu = nullptr;
};
