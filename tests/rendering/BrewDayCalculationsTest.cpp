// SPDX-License-Identifier: GPL-3.0-or-later
// Strike and sparge water, further mash steps, total water and carbonation, with worked figures.
#include "rendering/BRWBrewDayCalculations.h"
#include "rendering/BRWBrewDayText.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWTemplateValues.h"

#include <gtest/gtest.h>

#include <cmath>

using Calc = BRWBrewDayCalculations;

namespace
{

// 5 kg of grain at 2.5 l/kg in a tun worth 1 kg of water, room at 15 °C, first rest 66 °C / 60 min.
Calc::Inputs standardMash()
{
    // Weights are in grams and volumes in millilitres, apart from the ratio, which is litres per
    // kilogram: 5000 g at 2.5 gives 12500 ml of strike water. The tests copy these inputs and
    // change one or two fields, so changing a figure here shifts most of the expected values
    // below.
    Calc::Inputs in;
    in.grain = 5000;
    in.waterGrainRatio = 2.5;
    in.thermalMass = 1000;
    in.roomTemperature = 15;
    in.boilingPoint = 100;
    in.preBoilVolume = 30000;
    in.mashType = QStringLiteral("Full Mash");
    // The step's text matters as well as its figures, since the kind of a further step follows
    // from its wording.
    in.steps = { { QStringLiteral("Heat to strike and dough in"), 66, 60 } };
    return in;
}

} // namespace

TEST(BrewDayWater, StrikeWaterAndFirstRest)
{
    const Calc::Mash m = Calc::mash(standardMash());
    EXPECT_DOUBLE_EQ(m.strikeVolume, 12500);
    // The mash has to rise by 66 - 15 = 51 degrees. Grain and tun together count as 2600 g of
    // water, 1000 of it from the tun. The strike water must be hotter than the rest by 51 * 2600 /
    // 12500 = 10.608 degrees.
    EXPECT_NEAR(m.strikeTemperature, 51.0 * 2600 / 12500 + 66, 1e-9); // 76.608 °C
    EXPECT_DOUBLE_EQ(m.firstRestTemperature, 66);
    EXPECT_DOUBLE_EQ(m.firstRestTime, 60);

    Calc::Inputs halves = standardMash();
    halves.steps.front().duration = 42.5;
    EXPECT_DOUBLE_EQ(Calc::mash(halves).firstRestTime, 43); // halves away from zero

    Calc::Inputs noSteps = standardMash();
    noSteps.steps.clear();
    const Calc::Mash bare = Calc::mash(noSteps);
    // Without steps the room temperature stands in for the rest temperature, and the rest time is
    // 0.
    EXPECT_DOUBLE_EQ(bare.firstRestTemperature, 15);
    EXPECT_DOUBLE_EQ(bare.firstRestTime, 0);
}

TEST(BrewDayWater, NoGrainShowsADashNotNaN)
{
    Calc::Inputs in = standardMash();
    // No grain means no strike water, so the temperature formula divides by zero. The calculation
    // lets the non-finite result through, and the text layer has to turn it into a dash.
    in.grain = 0;
    const Calc::Mash m = Calc::mash(in);
    EXPECT_FALSE(std::isfinite(m.strikeTemperature));
    BRWTemplateValues values;
    BRWBrewDayText::fillStrikeWater(m, values);
    EXPECT_EQ(values.entry(QStringLiteral("StrikeWaterTemperature")), QStringLiteral("–"));
    // Looks through all entries that were filled, so a new one that prints a non-finite number
    // fails here too.
    for (const QString &key : values.dictionary().keys()) {
        EXPECT_FALSE(values.entry(key).contains(QStringLiteral("nan"), Qt::CaseInsensitive))
            << key.toStdString();
        EXPECT_FALSE(values.entry(key).contains(QStringLiteral("inf"), Qt::CaseInsensitive))
            << key.toStdString();
    }
}

TEST(BrewDayWater, InfusionAndDecoction)
{
    Calc::Inputs in = standardMash();
    in.steps.push_back({ QStringLiteral("Raise by infusion to"), 76, 10 });
    Calc::Mash m = Calc::mash(in);
    ASSERT_EQ(m.furtherSteps.size(), 1u);
    EXPECT_EQ(m.furtherSteps[0].kind, Calc::StepKind::Infusion);
    // The water is at 100 degrees and cools to 76, giving up 24, while 12.5 l of water and the 2.6
    // l equivalent of grain and tun rise by 10. That is 10 * 15.1 / 24 = 6.29 l. Added to the
    // strike water, it gives the mash water checked next.
    EXPECT_NEAR(m.furtherSteps[0].volume, 10.0 * (12.5 + 2.6) / 24.0 * 1000.0, 1e-6); // 6291.67 ml
    EXPECT_NEAR(m.mashWater, 18791.6667, 1e-3);

    in.steps.back() = { QStringLiteral("Pull decoction, boil, add back raising mash to"), 76, 15 };
    m = Calc::mash(in);
    // The boiled part is taken from the mash itself, so the divisor is 100 - 66 = 34, from the
    // boil down to the old rest temperature: 15100 * 10 / 34 is about 4441 ml.
    EXPECT_NEAR(m.furtherSteps[0].volume, (2600.0 + 12500.0) * 10.0 / 34.0, 1e-6);
    EXPECT_DOUBLE_EQ(m.mashWater, 12500); // a decoction adds no water

    // An infusion to the boiling point has no finite volume: it shows a dash and adds nothing.
    in.steps.back() = { QStringLiteral("Raise by infusion to"), 100, 10 };
    // Water at 100 degrees can't raise the mash to 100: the divisor 100 - 100 is zero. Only the
    // strike water is then counted, so that the total stays finite.
    m = Calc::mash(in);
    EXPECT_FALSE(std::isfinite(m.furtherSteps[0].volume));
    EXPECT_DOUBLE_EQ(m.mashWater, 12500);
    EXPECT_TRUE(BRWBrewDayText::furtherSteps(m.furtherSteps).contains(QStringLiteral("–")));
}

TEST(BrewDayWater, FurtherStepsOnlyForMashedRecipesWithTwoSteps)
{
    Calc::Inputs one = standardMash();
    // The first step is the strike and first rest, which is reported separately, so a schedule
    // with one step has no further steps.
    EXPECT_TRUE(Calc::mash(one).furtherSteps.empty());

    Calc::Inputs steeped = standardMash();
    // Steeped grains aren't mashed, so the second step is ignored despite being there. The same
    // inputs as a mini-mash do give one further step.
    steeped.mashType = QStringLiteral("Extract with Steeped Grains");
    steeped.steps.push_back({ QStringLiteral("Raise by infusion to"), 76, 10 });
    EXPECT_TRUE(Calc::mash(steeped).furtherSteps.empty());

    steeped.mashType = QStringLiteral("Extract with Mini-mash");
    EXPECT_EQ(Calc::mash(steeped).furtherSteps.size(), 1u);
}

TEST(BrewDayWater, DirectHeatingAndRestMakeOneParagraph)
{
    Calc::Inputs in = standardMash();
    in.steps.push_back({ QStringLiteral("Raise by direct heating to"), 72, 10 });
    // The rest is at the temperature the heating has just reached, so the two steps are joined in
    // one sentence. Both %1 places are filled by the single arg call.
    in.steps.push_back({ QStringLiteral("Rest at"), 72, 20 });
    const QString text = BRWBrewDayText::furtherSteps(Calc::mash(in).furtherSteps);
    const QString t72 = BRWPageText::temperature(Value(72.0)).toHtmlEscaped();
    EXPECT_EQ(text,
        QStringLiteral("<p>Raise the temperature to %1 by direct heating over 10 minutes, "
                       "and then rest at %1 for 20 minutes.</p>")
            .arg(t72));

    Calc::Inputs out = standardMash();
    out.steps.push_back({ QStringLiteral("Raise to and Mash out at"), 76, 10 });
    EXPECT_EQ(BRWBrewDayText::furtherSteps(Calc::mash(out).furtherSteps),
        QStringLiteral("<p>Raise the temperature to %1 over 10 minutes and mash out.</p>")
            .arg(BRWPageText::temperature(Value(76.0)).toHtmlEscaped()));
}

TEST(BrewDayWater, Sparge)
{
    // The grain keeps 5000 ml, so 12500 ml of mash water yields 7500 of wort. Batch sparging aims
    // at two equal runnings of 15000, half the pre-boil volume: 7500 is added first and 15000
    // after. With 25000 the first running is already 20000, so it is run off with no addition and
    // 10000 is still needed. Fly sparging takes the whole rest at once: 30000 + 5000 - 12500 =
    // 22500.
    struct Case {
        const char *method;
        double mashWater; // W before the sparge (set through the ratio)
        bool runOffFirst;
        double first;
        double further;
        double fly;
        Calc::SpargeKind kind;
    } cases[] = {
        { "Batch Sparge", 12500, false, 7500, 15000, 0, Calc::SpargeKind::Batch },
        { "Batch Sparge", 25000, true, 0, 10000, 0, Calc::SpargeKind::Batch },
        { "Fly Sparge", 12500, false, 0, 0, 22500, Calc::SpargeKind::Fly },
        { "Brew in a Bag/No Sparge", 12500, false, 0, 0, 0, Calc::SpargeKind::BrewInABag },
        { "Something Else", 12500, false, 0, 0, 0, Calc::SpargeKind::None },
    };
    for (const Case &c : cases) {
        Calc::Inputs in = standardMash();
        // The mash water can't be set directly. Dividing by the grain gives a ratio of 2.5 or 5,
        // which the calculation turns back into 12500 or 25000.
        in.waterGrainRatio = c.mashWater / in.grain;
        in.spargeMethod = QString::fromLatin1(c.method);
        const Calc::Mash m = Calc::mash(in);
        SCOPED_TRACE(c.method);
        EXPECT_EQ(m.sparge.kind, c.kind);
        EXPECT_EQ(m.sparge.runOffFirst, c.runOffFirst);
        EXPECT_DOUBLE_EQ(m.sparge.firstAddition, c.first);
        EXPECT_DOUBLE_EQ(m.sparge.furtherAddition, c.further);
        EXPECT_DOUBLE_EQ(m.sparge.flyVolume, c.fly);
    }

    Calc::Inputs noSchedule = standardMash();
    // With no mash steps there is nothing to sparge, even though a known method is set.
    noSchedule.steps.clear();
    noSchedule.spargeMethod = QStringLiteral("Fly Sparge");
    EXPECT_EQ(Calc::mash(noSchedule).sparge.kind, Calc::SpargeKind::None);
}

TEST(BrewDayWater, BatchSpargeSentences)
{
    Calc::Inputs in = standardMash();
    in.spargeMethod = QStringLiteral("Batch Sparge");
    // The final line takes its wort total from the recipe's text value, not from the calculated
    // mash. It is therefore given here again, to match the 30000 of the inputs.
    const Value recipe
        = Value::dictionary({ { "PreBoilWortVolume", "30000.000000" }, { "VolumeWaterAdded", "0.000000" } });
    BRWTemplateValues values;
    BRWBrewDayText::fillMashAndSparge(Calc::mash(in), recipe, values);
    const QString t66 = BRWPageText::temperature(Value(66.0)).toHtmlEscaped();
    // The amounts are the 7500 and 15000 of the first batch case above, both at 66, the
    // temperature of the only mash step. Expected texts use the same formatting helpers as the
    // page, so the test doesn't depend on units or locale.
    EXPECT_EQ(values.entry(QStringLiteral("BatchSpargeSteps")),
        QStringLiteral("<p>Add %1 of water at %2, mix and run off.</p>\n<p>Add a further %3 of water at %2 "
                       "and mix.</p>\n")
            .arg(BRWPageText::volume(7500.0).toHtmlEscaped(), t66,
                BRWPageText::volume(15000.0).toHtmlEscaped()));
    EXPECT_EQ(values.entry(QStringLiteral("BatchSpargeMashFinalLine")),
        QStringLiteral("<p>Run off to collect a total of %1 of wort.</p>")
            .arg(BRWPageText::volume(Value("30000.000000")).toHtmlEscaped()));
    // The volume entry must be absent, not merely empty, when batch sparging.
    EXPECT_FALSE(values.contains(QStringLiteral("SpargeVolume")));
    EXPECT_EQ(values.entry(QStringLiteral("AdditionalWaterText")), QString());
}

TEST(BrewDayWater, TotalWaterAndDilution)
{
    Calc::Inputs in = standardMash();
    // 30000 ml before the boil plus the 5000 ml kept by the grain. Water added for dilution then
    // comes on top, in full.
    EXPECT_DOUBLE_EQ(Calc::mash(in).totalWater, 35000);
    in.waterAdded = 2000;
    EXPECT_DOUBLE_EQ(Calc::mash(in).totalWater, 37000);

    // A trace such as 0.05 ml is treated as no dilution, so the note appears for 2000 only.
    for (const auto &[added, expectNote] : { std::pair { "0.05", false }, std::pair { "2000", true } }) {
        const Value recipe
            = Value::dictionary({ { "PreBoilWortVolume", "30000" }, { "VolumeWaterAdded", added } });
        BRWTemplateValues values;
        BRWBrewDayText::fillMashAndSparge(Calc::mash(standardMash()), recipe, values);
        EXPECT_EQ(!values.entry(QStringLiteral("AdditionalWaterText")).isEmpty(), expectNote) << added;
    }
}

TEST(Carbonation, ForceCarbonation)
{
    Calc::Carbonation c = Calc::carbonation(QStringLiteral("Force Carbonated"), 2.4, 18);
    EXPECT_EQ(c.kind, Calc::CarbonationKind::Force);
    // The sentence test below shows the same two figures rounded to 16 psi and 111 kPa.
    EXPECT_NEAR(c.psi, 16.04, 0.01);
    EXPECT_NEAR(c.kPa, 110.57, 0.01);
    // One volume would need no added pressure. The result stops at 0 instead of going negative.
    c = Calc::carbonation(QStringLiteral("Force Carbonated"), 1.0, 18);
    EXPECT_DOUBLE_EQ(c.psi, 0);
    EXPECT_DOUBLE_EQ(c.kPa, 0);

    EXPECT_EQ(Calc::carbonation(QStringLiteral("Nothing"), 2.4, 18).kind, Calc::CarbonationKind::None);
    // A level this close to zero counts as no carbonation at all, even with a known method.
    EXPECT_EQ(
        Calc::carbonation(QStringLiteral("Force Carbonated"), 0.01, 18).kind, Calc::CarbonationKind::None);
}

TEST(Carbonation, Priming)
{
    const Calc::Carbonation at20 = Calc::carbonation(QStringLiteral("Primed With Sugar"), 2.4, 20);
    // At 20 degrees the beer already holds about 0.85 volumes, so priming has to supply 2.4 - 0.85
    // = 1.55. The 6.2 g/l of sugar is about 4 g/l per volume. Cooler beer holds more, 1.00 at 15
    // degrees, and would need less.
    EXPECT_NEAR(at20.dissolvedCO2, 0.85, 0.01);
    EXPECT_NEAR(at20.sugar, 6.2, 0.05);
    EXPECT_NEAR(Calc::carbonation(QStringLiteral("Primed With Sugar"), 2.4, 15).dissolvedCO2, 1.00, 0.01);
    // 0.9 is slightly above the 0.85 already dissolved and still counts as below priming, so the
    // limit is not the dissolved amount itself.
    EXPECT_EQ(Calc::carbonation(QStringLiteral("Primed With Sugar"), 0.9, 20).kind,
        Calc::CarbonationKind::BelowPriming);
}

TEST(Carbonation, Sentences)
{
    struct Case {
        const char *method;
        const char *volumes;
        QString expected;
    };
    const QString opening
        = QStringLiteral("Carbonate to %1 volumes using ").arg(BRWPageText::localizedValue(Value("2.4"), 1));
    // The temperature of 20 must match the recipe's "FermentationTemperature" below, because the
    // dissolved gas and so the sugar depend on it.
    const double sugar = Calc::carbonation(QStringLiteral("Primed With Sugar"), 2.4, 20).sugar;
    // Takes grams per litre and shows ounces per gallon as 0.125 times that: 6.2 g/l becomes about
    // 0.8. Honey and malt extract need more weight than sugar for the same gas, hence the factors
    // 1.4 and 1.3 in the cases.
    auto amount = [](double g, const char *what) {
        return QStringLiteral("%1 g/l (%2 oz/gal) %3")
            .arg(BRWPageText::localizedFloat(float(g), 1), BRWPageText::localizedFloat(float(0.125 * g), 1),
                QString::fromLatin1(what));
    };
    // The last case replaces the whole text, opening included, as no amount can be given.
    const Case cases[] = {
        { "Nothing", "2.4", QString() },
        { "Force Carbonated", "2.4", opening + QStringLiteral("16 psi/111 kPa at 10˚C/50˚F.") },
        { "Primed With Sugar", "2.4", opening + amount(sugar, "of sugar.") },
        { "Primed With Honey", "2.4", opening + amount(1.4 * sugar, "of honey.") },
        { "Primed With DME", "2.4", opening + amount(1.3 * sugar, "of dry malt extract.") },
        { "Krausened with Wort", "2.4", opening + QStringLiteral("krausen.") },
        { "Primed With Sugar", "0.9",
            QStringLiteral("The desired carbonation level is below that possible from priming") },
    };
    for (const Case &c : cases) {
        const Value recipe = Value::dictionary({ { "Carbonation", c.method },
            { "CarbonationVolumes", c.volumes }, { "FermentationTemperature", "20.000000" } });
        BRWTemplateValues values;
        BRWBrewDayText::fillCarbonation(recipe, values);
        EXPECT_EQ(values.entry(QStringLiteral("CarbonationText")), c.expected) << c.method;
    }
}
