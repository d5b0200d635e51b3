// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWStatsCellController.h"
#include "editor/StatsScaling.h"

#include "calculations/BRWBeerColorValueTransformer.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BatchRecalculation.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "calculations/RecipeRecalculation.h"
#include "editor/BRWDoubleSlider.h"
#include "kit/BRWBeerColorView.h"
#include "platform/UserDefaults.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

namespace Key = BRWRecordKeys;

QString L(const char *text)
{
    return Localized_String(QString::fromUtf8(text));
}

QLabel *caption(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

BRWStatsCellController::BRWStatsCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    auto *grid = new QGridLayout;
    contentLayout()->addLayout(grid);
    const auto colon = [](const char *text) { return NSStringExtensions::stringByAppendingColon(L(text)); };
    m_preBoilGravSlider
        = addRow(grid, 0, caption(this, colon("Pre-Boil Gravity")), m_preboilGravityTextField, true);
    m_ogSlider = addRow(grid, 1, caption(this, colon("Original Gravity")), m_ogTextField, true);
    m_fgSlider = addRow(grid, 2, caption(this, colon("Final Gravity")), m_fgTextField, true);
    m_colorLabelTextField = caption(this, QString());
    m_colorSlider = addRow(grid, 3, m_colorLabelTextField, m_colorTextField, true);
    m_abvSlider = addRow(grid, 4, caption(this, colon("ABV")), m_abvTextField, true);
    m_abwSlider = addRow(grid, 5, caption(this, colon("ABW")), m_abwTextField, true);
    addRow(grid, 6, caption(this, colon("Apparent Attenuation")), m_attenuationTextField, false);
    m_ibuLabelTextField = caption(this, QString());
    m_ibuSlider = addRow(grid, 7, m_ibuLabelTextField, m_ibuTextField, true);
    addRow(grid, 8, caption(this, colon("BU:GU")), m_buguTextField, false);
    m_beerColorSwatch = new BRWBeerColorView(this);
    m_beerColorSwatch->setFixedSize(48, 48);
    grid->addWidget(m_beerColorSwatch, 0, 3, 3, 1, Qt::AlignTop | Qt::AlignRight);
    grid->setColumnStretch(2, 1);

    // Named by the figure each sets: without a name of its own a slider is read out by its box's
    // title, so all seven were "Stats".
    const std::pair<BRWDoubleSlider *, const char *> named[] = { { m_preBoilGravSlider, "Pre-Boil Gravity" },
        { m_ogSlider, "Original Gravity" }, { m_fgSlider, "Final Gravity" }, { m_colorSlider, "Color" },
        { m_abvSlider, "ABV" }, { m_abwSlider, "ABW" }, { m_ibuSlider, "IBU" } };
    for (const auto &[slider, name] : named)
        slider->setAccessibleName(L(name));

    for (BRWDoubleSlider *slider : { m_preBoilGravSlider, m_ogSlider, m_abvSlider, m_abwSlider })
        connect(slider, &BRWDoubleSlider::committed, this,
            [this, slider](double value) { moveGravityRelatedSlider(slider, value); });
    connect(m_fgSlider, &BRWDoubleSlider::committed, this, [this] { moveFinalGravitySlider(); });
    connect(m_ibuSlider, &BRWDoubleSlider::committed, this, [this](double value) { moveIBUSlider(value); });
    connect(
        m_colorSlider, &BRWDoubleSlider::committed, this, [this](double value) { moveColorSlider(value); });
    for (BRWDoubleSlider *slider :
        { m_preBoilGravSlider, m_ogSlider, m_abvSlider, m_abwSlider, m_ibuSlider, m_colorSlider })
        connect(slider, &BRWDoubleSlider::moving, this,
            [this, slider](double value) { showMoving(slider, value); });
}

BRWDoubleSlider *BRWStatsCellController::addRow(
    QGridLayout *grid, int row, QLabel *label, QLabel *&field, bool withSlider)
{
    grid->addWidget(label, row, 0);
    field = caption(this, QString());
    field->setMinimumWidth(90);
    grid->addWidget(field, row, 1);
    if (!withSlider)
        return nullptr;
    auto *slider = new BRWDoubleSlider(this);
    grid->addWidget(slider, row, 2);
    return slider;
}

void BRWStatsCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    if (isBatch()) {
        setRepresentedObject(batchRecipe());
        setTitle(L("Target Stats"));
    } else {
        setTitle(L("Stats"));
    }
    m_preBoilGravSlider->setDoubleRange(1.0, 1.15, 0.001);
    m_ogSlider->setDoubleRange(1.0, 1.15, 0.001);
    m_fgSlider->setDoubleRange(1.0, 1.04, 0.001);
    m_colorSlider->setDoubleRange(0, 100, 0.1);
    m_ibuSlider->setDoubleRange(0, 100, 0.1);
    m_abvSlider->setDoubleRange(0, 15, 0.01);
    m_abwSlider->setDoubleRange(0, 15, 0.01);
}

void BRWStatsCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    const Value shown = representedObject();
    const BRWRecipeView recipe(shown);
    // The fields show the stored text as it stands (it may carry a mark); the sliders its figure.
    m_preboilGravityTextField->setText(
        BRWGravityValueTransformer::convertForDisplay(shown[Key::ExpectedPreBoilGravity]));
    m_ogTextField->setText(
        BRWGravityValueTransformer::convertForDisplay(shown[Key::ExpectedOriginalGravity]));
    m_fgTextField->setText(BRWGravityValueTransformer::convertForDisplay(shown[Key::ExpectedFinalGravity]));
    const UserDefaults &defaults = UserDefaults::standard();
    m_colorLabelTextField->setText(
        NSStringExtensions::stringByAppendingColon(NSStringExtensions::stringWithFormat(
            L("Color (using %@)"), { colorFormulaName(defaults.integer(Key::BeerColorFormulaDefault)) })));
    m_beerColorSwatch->setBeerColor(recipe.expectedColor_srm());
    m_colorTextField->setText(BRWBeerColorValueTransformer::convertForDisplay(shown[Key::ExpectedColor]));
    m_abvTextField->setText(BRWPercentValueTransformer::convertForDisplay(shown[Key::ExpectedABV]));
    m_abwTextField->setText(BRWPercentValueTransformer::convertForDisplay(shown[Key::ExpectedABW]));
    m_attenuationTextField->setText(
        BRWPercentValueTransformer::convertForDisplay(shown[Key::ApparentAttenuation]));
    m_ibuLabelTextField->setText(
        NSStringExtensions::stringByAppendingColon(NSStringExtensions::stringWithFormat(
            L("IBU (using %@)"), { hopFormulaName(defaults.integer(Key::HopFormulaDefault)) })));
    m_ibuTextField->setText(NSStringExtensions::stringWithFormat(
        L("%@ IBU"), { LocalizedNumbers::localizedStringWithDecimalPlaces(recipe.expectedIBUText(), 1) }));
    m_buguTextField->setText(buguText(shown));

    m_preBoilGravSlider->setDoubleValue(recipe.expectedPreBoilGravity_sg());
    m_ogSlider->setDoubleValue(recipe.expectedOriginalGravity_sg());
    m_fgSlider->setDoubleValue(recipe.expectedFinalGravity_sg());
    m_colorSlider->setDoubleValue(recipe.expectedColor_srm());
    m_ibuSlider->setDoubleValue(recipe.expectedIBU());
    m_abvSlider->setDoubleValue(recipe.expectedABV_percent());
    m_abwSlider->setDoubleValue(recipe.expectedABW_percent());
}

void BRWStatsCellController::showMoving(BRWDoubleSlider *slider, double value)
{
    // While a slider is dragged its field shows the target; the recipe changes on release.
    if (slider == m_ogSlider || slider == m_preBoilGravSlider)
        (slider == m_ogSlider ? m_ogTextField : m_preboilGravityTextField)
            ->setText(BRWGravityValueTransformer::convertForDisplay(Value(value)));
    else if (slider == m_abvSlider || slider == m_abwSlider)
        (slider == m_abvSlider ? m_abvTextField : m_abwTextField)
            ->setText(BRWPercentValueTransformer::convertForDisplay(Value(value)));
    else if (slider == m_ibuSlider)
        m_ibuTextField->setText(NSStringExtensions::stringWithFormat(
            L("%@ IBU"), { LocalizedNumbers::localizedStringFromFloat(float(value), 1) }));
    else if (slider == m_colorSlider)
        m_colorTextField->setText(BRWBeerColorValueTransformer::convertForDisplay(Value(value)));
}

void BRWStatsCellController::recalculate()
{
    RecipeRecalculation::recalculateBeerRecipe(representedObject());
    if (isBatch())
        BatchRecalculation::recalculateBatch(item());
}

void BRWStatsCellController::moveGravityRelatedSlider(BRWDoubleSlider *slider, double newValue)
{
    const bool percentage = slider == m_abvSlider || slider == m_abwSlider;
    const QString key = slider == m_ogSlider ? Key::ExpectedOriginalGravity
        : slider == m_preBoilGravSlider      ? Key::ExpectedPreBoilGravity
        : slider == m_abvSlider              ? Key::ExpectedABV
                                             : Key::ExpectedABW;
    if (!representedObject().isDictionary())
        return;
    if (!StatsScaling::scaleFermentables(representedObject(), key, newValue, percentage)) {
        // Out of reach: the slider goes back to what the recipe holds.
        slider->setDoubleValue(percentage ? representedObject()[key].doubleValue() : slider->doubleMinimum());
        return;
    }
    reportChange(QString());
}

void BRWStatsCellController::moveFinalGravitySlider()
{
    if (!representedObject().isDictionary())
        return;
    recalculate();
    reportChange(QString());
}

void BRWStatsCellController::moveIBUSlider(double newValue)
{
    if (!representedObject().isDictionary())
        return;
    if (!StatsScaling::scaleHops(representedObject(), newValue)) {
        m_ibuSlider->setDoubleValue(1.0);
        return;
    }
    reportChange(QString());
}

void BRWStatsCellController::moveColorSlider(double newValue)
{
    const Value recipe = representedObject();
    if (!recipe.isDictionary())
        return;
    if (StatsScaling::solveColor(recipe, newValue, [this] { recalculate(); }))
        reportChange(QString());
    else
        m_colorSlider->setDoubleValue(BRWRecipeView(recipe).expectedColor_srm());
}

QString BRWStatsCellController::colorFormulaName(long long index)
{
    static const QStringList names { "Morey", "Daniels", "Mosher", "Viggiano" };
    return names.value(index >= 0 && index < names.size() ? int(index) : 0);
}

QString BRWStatsCellController::hopFormulaName(long long index)
{
    static const QStringList names { "Tinseth", "Daniels", "Rager", "Garetz" };
    return names.value(index >= 0 && index < names.size() ? int(index) : 0);
}

QString BRWStatsCellController::buguText(const Value &recipe)
{
    const BRWRecipeView view(recipe);
    const float ibu = float(view.expectedIBU());
    const float og = float(view.expectedOriginalGravity_sg());
    if (!(ibu > 0) || !(og > 1.001f))
        return QStringLiteral("-");
    return LocalizedNumbers::localizedStringFromFloat(ibu / ((og - 1.0f) * 1000.0f), 2);
}
