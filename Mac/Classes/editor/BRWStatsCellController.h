// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

class BRWBeerColorView;
class BRWDoubleSlider;
class QLabel;

// The cell of the recipe's expected statistics (gravities, colour with its swatch, alcohol,
// attenuation, bitterness, BU:GU), with sliders that set a target: the gravity and alcohol sliders
// rescale the fermentables, the IBU slider the hops, the colour slider the dark fermentables. The
// final gravity follows from the yeast, so its slider only shows it. The rescaling itself is
// StatsScaling's.
class BRWStatsCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWStatsCellController(BRWWindowController *windowController, QWidget *parent = nullptr);

    BRWDoubleSlider *ogSlider() const { return m_ogSlider; }
    BRWDoubleSlider *fgSlider() const { return m_fgSlider; }
    QLabel *ogTextField() const { return m_ogTextField; }
    QLabel *colorLabelTextField() const { return m_colorLabelTextField; }
    QLabel *colorTextField() const { return m_colorTextField; }
    QLabel *abvTextField() const { return m_abvTextField; }
    QLabel *abwTextField() const { return m_abwTextField; }
    QLabel *attenuationTextField() const { return m_attenuationTextField; }
    QLabel *ibuLabelTextField() const { return m_ibuLabelTextField; }
    QLabel *ibuTextField() const { return m_ibuTextField; }

    void prepareCell() override;
    void updateCell() override;
    void recalculate();

    // The slider actions, with the slider's new value.
    void moveGravityRelatedSlider(BRWDoubleSlider *slider, double newValue);
    void moveFinalGravitySlider();
    void moveIBUSlider(double newValue);
    void moveColorSlider(double newValue);

    // The formula names of the labels; an index outside the list names the first.
    static QString colorFormulaName(long long index);
    static QString hopFormulaName(long long index);
    // "-" unless IBU > 0 and OG > 1.001; else IBU / ((OG − 1) × 1000) with 2 decimals.
    static QString buguText(const Value &recipe);

private:
    BRWDoubleSlider *addRow(class QGridLayout *grid, int row, QLabel *label, QLabel *&field, bool withSlider);
    void showMoving(BRWDoubleSlider *slider, double value);

    BRWDoubleSlider *m_preBoilGravSlider = nullptr;
    BRWDoubleSlider *m_ogSlider = nullptr;
    BRWDoubleSlider *m_fgSlider = nullptr;
    BRWDoubleSlider *m_colorSlider = nullptr;
    BRWDoubleSlider *m_ibuSlider = nullptr;
    BRWDoubleSlider *m_abvSlider = nullptr;
    BRWDoubleSlider *m_abwSlider = nullptr;
    QLabel *m_preboilGravityTextField = nullptr;
    QLabel *m_ogTextField = nullptr;
    QLabel *m_fgTextField = nullptr;
    QLabel *m_colorLabelTextField = nullptr;
    QLabel *m_colorTextField = nullptr;
    QLabel *m_abvTextField = nullptr;
    QLabel *m_abwTextField = nullptr;
    QLabel *m_attenuationTextField = nullptr;
    QLabel *m_ibuLabelTextField = nullptr;
    QLabel *m_ibuTextField = nullptr;
    QLabel *m_buguTextField = nullptr;
    BRWBeerColorView *m_beerColorSwatch = nullptr;
};
