// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWActualStatsCellController.h"

#include "calculations/BRWBatchActualsView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWBeerColorValueTransformer.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWActualStatsGravityEntryController.h"
#include "platform/UserDefaults.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

namespace Key = BRWRecordKeys;

// The formula named by a preference's index, or none for an index the preferences do not offer.
QString formulaName(const QString &defaultKey, const QStringList &names)
{
    const long long index = UserDefaults::standard().integer(defaultKey);
    // With four names the indexes 0 to 3 pick one; -1 or 4 gives an empty name, which usingLabel()
    // takes as no formula.
    return index >= 0 && index < names.size() ? names[int(index)] : QString();
}

QString usingLabel(const char *format, const QString &formula)
{
    // Without a formula the text is cut at its first opening bracket, so "Color (using %1)"
    // becomes "Color" and no bare %1 is shown. The cut comes after translation, so a translation
    // has to keep a space and a bracket before the formula.
    const QString text = formula.isEmpty()
        ? Localized_String(QString::fromUtf8(format)).section(QLatin1String(" ("), 0, 0)
        : Localized_String(QString::fromUtf8(format)).arg(formula);
    return NSStringExtensions::stringByAppendingColon(text);
}

QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // A label otherwise guesses whether its text is markup; stored text is to appear character for
    // character.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

BRWActualStatsCellController::BRWActualStatsCellController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    auto *form = new QFormLayout;
    // Buttons as wide as their titles, beside their labels.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    contentLayout()->addLayout(form);
    const char *gravityLabels[] { "Pre-Boil Gravity", "Original Gravity", "Final Gravity" };
    // The index is the entry type, so these labels, the buttons and the arrays in updateCell()
    // must keep one order: pre-boil, original, final.
    for (int type = 0; type < 3; ++type) {
        auto *button = new QPushButton(this);
        form->addRow(NSStringExtensions::stringByAppendingColon(
                         Localized_String(QString::fromUtf8(gravityLabels[type]))),
            button);
        connect(button, &QPushButton::clicked, this,
            [this, type, button] { openEntryControllerWithType(type, button); });
        m_gravityButtons[type] = button;
    }
    // Colour and bitterness keep their caption labels in members, because updateCell() rewrites
    // them with the formula in use. The other captions are fixed.
    m_colorLabel = plainLabel(this);
    m_color = plainLabel(this);
    form->addRow(m_colorLabel, m_color);
    // The field is taken by reference, so each call both adds a row and sets the member that
    // updateCell() later writes to.
    const auto row = [&](const char *text, QLabel *&field) {
        field = plainLabel(this);
        form->addRow(
            NSStringExtensions::stringByAppendingColon(Localized_String(QString::fromUtf8(text))), field);
    };
    row("ABV", m_abv);
    row("ABW", m_abw);
    row("Apparent Attenuation", m_attenuation);
    m_ibuLabel = plainLabel(this);
    m_ibu = plainLabel(this);
    form->addRow(m_ibuLabel, m_ibu);
    row("BU:GU", m_bugu);
}

void BRWActualStatsCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    // The cell's item is the whole batch, while its represented object is only the measured part,
    // which the figures are read from.
    setRepresentedObject(batchActuals());
    setTitle(Localized_String(QStringLiteral("Actual Stats")));
}

void BRWActualStatsCellController::setItem(const Value &item)
{
    BRWItemEditorCellController::setItem(item);
    // This has to follow the item at once; otherwise updateCell() and the popover would go on with
    // the former batch's readings.
    setRepresentedObject(batchActuals());
    const Value batch = this->item();
    // An open popover goes on editing the batch the editor now holds.
    if (auto *entry = qobject_cast<BRWActualStatsGravityEntryController *>(popover())) {
        // Both the readings and the expected OG belong to the batch, so they are replaced
        // together. The popover's fields are refreshed when updateCell() runs.
        entry->setRepresentedObject(representedObject());
        entry->setExpectedOG(BRWBatchView(batch).modifiedRecipeExpectedOGText());
    }
}

void BRWActualStatsCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    const Value actuals = representedObject();
    const BRWBatchActualsView view(actuals);
    // A figure is shown once the reading it is worked out from exists; before that the
    // recalculation works at a gravity of 1.000, which no brewer measured.
    const double readings[] { view.preBoilHydroReading_sg(), view.ogHydroReading_sg(),
        view.fgHydroReading_sg() };
    // A reading of exactly 1.000 counts as not measured; 1.001 counts.
    const auto measured = [](double reading) { return reading > 1.0; };
    const auto shown = [](bool known, const QString &figure) { return known ? figure : QStringLiteral("-"); };
    // The fields show the stored text as it stands (it may carry a mark).
    const QString *gravities[] { &Key::PreBoilGrav, &Key::OG, &Key::FG };
    // The raw reading decides whether a button shows a figure, but the figure is the stored
    // gravity beside it, not the reading itself.
    for (int type = 0; type < 3; ++type)
        m_gravityButtons[type]->setText(shown(measured(readings[type]),
            BRWGravityValueTransformer::convertForDisplay(actuals[*gravities[type]])));
    // The position in this list is what the stored preference means: index 0 is Morey, 3 is
    // Viggiano. A name moved or inserted would label the figure with the wrong formula.
    m_colorLabel->setText(usingLabel("Color (using %1)",
        formulaName(Key::BeerColorFormulaDefault, { "Morey", "Daniels", "Mosher", "Viggiano" })));
    m_color->setText(BRWBeerColorValueTransformer::convertForDisplay(actuals[Key::Color]));
    // Alcohol and attenuation are the drop from the original to the final gravity.
    const bool drop = measured(readings[1]) && measured(readings[2]);
    m_abv->setText(shown(drop, BRWPercentValueTransformer::convertForDisplay(actuals[Key::ABV])));
    m_abw->setText(shown(drop, BRWPercentValueTransformer::convertForDisplay(actuals[Key::ABW])));
    m_attenuation->setText(
        shown(drop, BRWPercentValueTransformer::convertForDisplay(actuals[Key::ApparentAttenuation])));
    m_ibuLabel->setText(usingLabel(
        "IBU (using %1)", formulaName(Key::HopFormulaDefault, { "Tinseth", "Daniels", "Rager", "Garetz" })));
    // Bitterness is worked out at the boil's gravity: from the pre-boil reading, else the OG.
    const bool boilGravity = measured(readings[0]) || measured(readings[1]);
    m_ibu->setText(shown(boilGravity,
        QStringLiteral("%1 IBU").arg(LocalizedNumbers::localizedStringWithDecimalPlaces(view.ibuText(), 1))));
    m_bugu->setText(shown(measured(readings[1]), bitternessRatioText(actuals)));
    // The open popover is refreshed as well, so that a corrected gravity worked out since the last
    // entry reaches its read-only field.
    if (auto *entry = qobject_cast<BRWActualStatsGravityEntryController *>(popover()))
        entry->updateUI();
}

QString BRWActualStatsCellController::bitternessRatioText(const Value &actuals)
{
    const BRWBatchActualsView view(actuals);
    const double ibu = view.ibu();
    const float og = float(view.og_sg());
    // Written as negated comparisons so that a value that is not a number also ends here. The
    // limit on the gravity keeps the divisor below away from zero.
    if (!(ibu > 0) || !(og > 1.001f))
        return QStringLiteral("-");
    // Gravity points are the thousandths above 1: 40 IBU at an OG of 1.050 is 40 / 50, a ratio of
    // 0.80.
    const float ratio = float(ibu) / ((og - 1.0f) * 1000.0f);
    return LocalizedNumbers::localizedStringFromFloat(ratio, 2);
}

void BRWActualStatsCellController::openEntryControllerWithType(int entryType, QWidget *sender)
{
    auto *entry = new BRWActualStatsGravityEntryController(windowController());
    entry->setEntryType(entryType);
    entry->setDelegate(this);
    entry->setRepresentedObject(representedObject());
    const Value batch = item();
    entry->setExpectedOG(BRWBatchView(batch).modifiedRecipeExpectedOGText());
    // Comes after the setters, because the entry type picks the keys to show and the represented
    // object supplies their values.
    entry->updateUI();
    // Beside the button, so that the other readings stay in view.
    startPopoverWithViewController(entry, sender, QRect(), PopoverPlacement::Side::Right);
}
