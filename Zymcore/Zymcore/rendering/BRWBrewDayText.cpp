// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWBrewDayText.h"

#include "calculations/BRWRecipeView.h"
#include "platform/NumberText.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWTemplateValues.h"

#include <cmath>

namespace Key = BRWRecordKeys;

using Calc = BRWBrewDayCalculations;
using Text = BRWPageText;

namespace
{

// "%.0f" / "%.f" of a number: whole, rounded as printf rounds; "–" when not finite.
QString whole(double value)
{
    return std::isfinite(value) ? NumberText::fixed(value, 0) : Text::dash();
}

QString wholeSingle(double value)
{
    // Narrowing to float first can change the rounding: 11.4999999999 becomes 11.5 and shows as
    // 12, where the double would show as 11.
    return whole(double(float(value)));
}

// The sentence goes in as it is, so callers must escape the values they put in it.
QString paragraph(const QString &sentence)
{
    return QStringLiteral("<p>") + sentence + QStringLiteral("</p>");
}

} // namespace

void BRWBrewDayText::fillStrikeWater(const Calc::Mash &mash, BRWTemplateValues &values)
{
    // These are plain display texts and go through setText; setMarkup is kept for text that
    // carries tags.
    values.setText(QStringLiteral("TotalGrain"), Text::weight(mash.grain));
    values.setText(QStringLiteral("StrikeWaterVolume"), Text::volume(mash.strikeVolume));
    values.setText(QStringLiteral("StrikeWaterTemperature"), Text::temperature(mash.strikeTemperature));
}

void BRWBrewDayText::fillFirstRest(const Calc::Mash &mash, BRWTemplateValues &values)
{
    values.setText(QStringLiteral("FirstRestTemperature"), Text::temperature(mash.firstRestTemperature));
    // mash() has already rounded this time, halves away from zero, so whole() only writes it out.
    values.setText(QStringLiteral("FirstRestTime"), whole(mash.firstRestTime));
}

// Builds one run of markup in which a paragraph can span two steps. Infusion, decoction and direct
// heating open a paragraph and leave it open; a rest opens none and closes the current one. An
// infusion followed by a 15-minute rest therefore reads as one sentence, ending "and then rest at
// … for 15 minutes." Changing the tags of one kind means checking the others.
QString BRWBrewDayText::furtherSteps(const std::vector<Calc::StepInstruction> &steps)
{
    // The display texts hold only digits, units and locale separators, but they pass through the
    // escaping like every other text on the page.
    auto esc = [](const QString &text) { return text.toHtmlEscaped(); };
    QString text;
    for (const Calc::StepInstruction &step : steps) {
        const QString temperature = esc(Text::temperature(step.temperature));
        switch (step.kind) {
        // The leading space joins this to the unfinished sentence of the step before.
        case Calc::StepKind::Rest:
            text += u' '
                + Text::format(
                    "and then rest at %@ for %@ minutes.", { temperature, wholeSingle(step.duration) })
                + QStringLiteral("</p>");
            break;
        case Calc::StepKind::Infusion:
            text += QStringLiteral("<p>")
                + Text::format("Raise the temperature to %@ by adding %@ of boiling water",
                    { temperature, esc(Text::volume(step.volume)) });
            break;
        // The duration is rounded here as a double, without the narrowing used for the other
        // kinds.
        case Calc::StepKind::Decoction:
            text += QStringLiteral("<p>")
                + Text::format("Pull a decoction of %@, raise to boil, and boil for a total of %@ minutes. "
                               "Add back to mash to raise the temperature to %@",
                    { esc(Text::volume(step.volume)), whole(step.duration), temperature });
            break;
        // Ends in a comma and without a closing tag, because the rest that follows completes it.
        case Calc::StepKind::DirectHeating:
            text += QStringLiteral("<p>") + Text::format("Raise the temperature to %@", { temperature })
                + u' ' + Text::format("by direct heating over %@ minutes,", { wholeSingle(step.duration) });
            break;
        // Mashing out is a whole sentence, so this kind opens and closes its own paragraph.
        case Calc::StepKind::MashOut:
            text += QStringLiteral("<p>") + Text::format("Raise the temperature to %@", { temperature })
                + u' ' + Text::format("over %@ minutes and mash out.", { wholeSingle(step.duration) })
                + QStringLiteral("</p>");
            break;
        // These two add nothing to the text, so a step whose type mash() did not recognise leaves
        // no trace on the page.
        case Calc::StepKind::DoughIn:
        case Calc::StepKind::Other:
            break;
        }
    }
    return text;
}

void BRWBrewDayText::fillMashAndSparge(const Calc::Mash &mash, const Value &recipe, BRWTemplateValues &values)
{
    values.setMarkup(QStringLiteral("SubsequentMashSteps"), furtherSteps(mash.furtherSteps));

    // Set to empty first, since only the batch case below fills it; for the other methods the
    // marker then vanishes from the page.
    values.setMarkup(QStringLiteral("BatchSpargeSteps"), QString::fromLatin1(""));
    // Taken from the recipe record, not from the mash figures, and escaped once here for both
    // final lines that quote it.
    const QString preBoil = values.escape(Text::volume(recipe[Key::PreBoilWortVolume]));
    const Calc::Sparge &sparge = mash.sparge;
    switch (sparge.kind) {
    case Calc::SpargeKind::Batch: {
        const QString temperature = values.escape(Text::temperature(sparge.temperature));
        QString text;
        // With a run-off first there is no first addition to name: firstAddition is still 0 in
        // that case.
        if (sparge.runOffFirst)
            text = paragraph(Text::localized("Run off the hot wort and collect.")) + u'\n';
        else
            text = paragraph(Text::format("Add %@ of water at %@, mix and run off.",
                       { values.escape(Text::volume(sparge.firstAddition)), temperature }))
                + u'\n';
        // Left at 0 when the mash water alone covers both run-offs, and then the sentence is
        // dropped.
        if (sparge.furtherAddition > 0)
            text += paragraph(Text::format("Add a further %@ of water at %@ and mix.",
                        { values.escape(Text::volume(sparge.furtherAddition)), temperature }))
                + u'\n';
        values.setMarkup(QStringLiteral("BatchSpargeSteps"), text);
        // This key is shared with the brew-in-a-bag case, which words its final line differently.
        values.setMarkup(QStringLiteral("BatchSpargeMashFinalLine"),
            paragraph(Text::format("Run off to collect a total of %@ of wort.", { preBoil })));
        break;
    }
    case Calc::SpargeKind::BrewInABag:
        values.setMarkup(QStringLiteral("BatchSpargeMashFinalLine"),
            paragraph(Text::format("Remove grains to leave %@ of wort.", { preBoil })));
        break;
    case Calc::SpargeKind::Fly:
        // Fly sparging hands over only the figure, as plain text; its sentence isn't built here.
        values.setText(QStringLiteral("SpargeVolume"), Text::volume(sparge.flyVolume));
        break;
    case Calc::SpargeKind::None:
        break;
    }

    values.setText(QStringLiteral("TotalWaterRequired"), Text::volume(mash.totalWater));
    // The number in millilitres decides whether to mention dilution, while the record's value is
    // what gets shown. Under 0.1 ml the text is set to empty, so the page never tells the brewer
    // to dilute with nothing.
    const double added = BRWRecipeView(recipe).volumeWaterAdded_ml();
    if (added < 0.1)
        values.setMarkup(QStringLiteral("AdditionalWaterText"), QString::fromLatin1(""));
    else
        values.setMarkup(QStringLiteral("AdditionalWaterText"),
            u' '
                + Text::format("Expect to dilute with %@ of water to obtain this.",
                    { values.escape(Text::volume(recipe[Key::VolumeWaterAdded])) }));
}

// Works out the carbonation from the recipe alone, then words it by kind. The text is set in each
// case, so a recipe without carbonation gets an empty one.
void BRWBrewDayText::fillCarbonation(const Value &recipe, BRWTemplateValues &values)
{
    const BRWRecipeView view(recipe);
    const QString method = view.carbonation();
    const Value volumes = recipe[Key::CarbonationVolumes];
    const Calc::Carbonation c
        = Calc::carbonation(method, BRWPageText::number(volumes), view.fermentationTemperature_c());
    QString text;
    // Shared by the force and priming texts; the other kinds don't use it.
    const QString opening
        = Text::format("Carbonate to %@ volumes using", { values.escape(Text::localizedValue(volumes, 1)) })
        + u' ';
    switch (c.kind) {
    case Calc::CarbonationKind::None:
        break;
    case Calc::CarbonationKind::Force:
        text = opening
            + Text::format(QStringLiteral("%@ psi/%@ kPa %@."),
                { whole(c.psi), whole(c.kPa), Text::localized("at 10˚C/50˚F") });
        break;
    case Calc::CarbonationKind::BelowPriming:
        text = Text::localized("The desired carbonation level is below that possible from priming");
        break;
    case Calc::CarbonationKind::Priming: {
        text = opening;
        // Ounces per gallon are taken as an eighth of grams per litre, so 6.6 g/l shows beside 0.8
        // oz/gal. Both are worked out from the unrounded amount.
        auto amount = [&](double gramsPerLitre, const char *what) {
            return Text::format(QStringLiteral("%@ g/l (%@ oz/gal) %@"),
                { values.escape(Text::localizedFloat(float(gramsPerLitre), 1)),
                    values.escape(Text::localizedFloat(float(0.125 * gramsPerLitre), 1)),
                    Text::localized(what) });
        };
        // The words are tested one by one, not as alternatives: a method naming two of them lists
        // both, each with the full amount for the whole job. For 6.58 g/l of sugar, honey comes to
        // 9.2 g/l and dry malt extract to 8.6.
        if (Calc::containsWord(method, QStringLiteral("Sugar")))
            text += amount(c.sugar, "of sugar.");
        if (Calc::containsWord(method, QStringLiteral("Honey")))
            text += amount(1.4 * c.sugar, "of honey.");
        if (Calc::containsWord(method, QStringLiteral("DME")))
            text += amount(1.3 * c.sugar, "of dry malt extract.");
        // Wort is named without a figure, since no amount is worked out for it.
        if (Calc::containsWord(method, QStringLiteral("Wort")))
            text += Text::localized("krausen.");
        break;
    }
    }
    values.setMarkup(QStringLiteral("CarbonationText"), text);
}
