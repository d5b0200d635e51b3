// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWBrewDayCalculations.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWRecipeView.h"
#include "platform/UserDefaults.h"
#include "rendering/BRWPageText.h"

#include <algorithm>
#include <cmath>

namespace Key = BRWRecordKeys;

namespace
{

// The match is exact, case included. Any other type, or an empty one, gets no further steps and no
// sparge in mash().
bool mashesGrain(const QString &mashType)
{
    return mashType == u"Full Mash" || mashType == u"Extract with Mini-mash";
}

} // namespace

bool BRWBrewDayCalculations::containsWord(const QString &text, const QString &word)
{
    // Qt finds an empty string in every text, so an empty word is ruled out first.
    return !word.isEmpty() && text.contains(word, Qt::CaseInsensitive);
}

BRWBrewDayCalculations::Inputs BRWBrewDayCalculations::inputsFrom(
    const Value &recipeRecord, const Value &batchRecord)
{
    const BRWRecipeView recipe(recipeRecord);
    const BRWBatchView batch(batchRecord);
    Inputs in;
    for (const Value &addition : recipe.fermentables().items()) {
        const BRWAdditionView fermentable(addition);
        if (fermentable.whenIs(Key::InMashSteeped))
            in.grain += fermentable.amount_g();
    }
    in.waterGrainRatio = batch.waterGrainRatio_l_per_kg();
    in.roomTemperature = BRWPageText::number(batchRecord[Key::RoomTemperature]);
    in.thermalMass = batch.mashTunThermalMass_g();
    // The application registers 100 °C; a program that has not registered it still boils water.
    const QString &boilingPoint = Key::BoilingPointDefault;
    // The null test tells an unset default from a stored number; when unset, the 100 from Inputs
    // stays.
    if (!UserDefaults::standard().object(boilingPoint).isNull())
        in.boilingPoint = double(UserDefaults::standard().floatValue(boilingPoint));
    in.preBoilVolume = recipe.preBoilWortVolume_ml();
    in.waterAdded = recipe.volumeWaterAdded_ml();
    const Value steps = recipe.mashSteps();
    if (steps.isArray()) {
        for (const Value &step : steps.items())
            in.steps.push_back({ step[Key::StepType].toString(), BRWPageText::number(step[Key::Temperature]),
                BRWPageText::number(step[Key::Duration]) });
    }
    in.mashType = recipe.mashType();
    in.spargeMethod = batch.spargeMethod();
    return in;
}

BRWBrewDayCalculations::Mash BRWBrewDayCalculations::mash(const Inputs &in)
{
    Mash m;
    const double G = in.grain;
    // Litres per kilogram times grams gives millilitres: 2.5 l/kg on 5000 g is 12500 ml.
    const double S = in.waterGrainRatio * G;
    // Without steps the first rest is at room temperature for 0 minutes, so the strike water needs
    // no heating.
    const double T1 = in.steps.empty() ? in.roomTemperature : in.steps.front().temperature;
    const double D1 = in.steps.empty() ? 0.0 : in.steps.front().duration;
    // K is the heat capacity of grain and tun as grams of water, and M is the same in kilograms.
    // With 5000 g of grain and a thermal mass of 400 g, K is 2000 and M is 2. Going from 20 °C to
    // a 66 °C rest with 12500 ml then needs strike water at 46 * 2000 / 12500 + 66 = 73.36 °C.
    const double K = 0.32 * G + in.thermalMass;
    const double M = in.thermalMass / 1000.0 + 0.32 * G / 1000.0;
    const double Tb = in.boilingPoint;

    m.grain = G;
    m.strikeVolume = S;
    // With no strike water there is nothing to heat: the division gives no finite temperature.
    m.strikeTemperature = (T1 - in.roomTemperature) * K / S + T1;
    m.firstRestTemperature = T1;
    m.firstRestTime = std::round(D1);
    m.mashes = mashesGrain(in.mashType);

    // W is the running water in the mash. The order of the steps matters, since each infusion
    // enlarges the mass that the next step has to heat.
    double W = S;
    if (m.mashes && in.steps.size() >= 2) {
        // Step 0 is the first rest reported above, so the further steps begin at 1, each raised
        // from the temperature of the one before.
        for (size_t i = 1; i < in.steps.size(); ++i) {
            const MashStep &step = in.steps[i];
            const double Ti = step.temperature;
            const double Tprev = in.steps[i - 1].temperature;
            StepInstruction instruction;
            instruction.temperature = Ti;
            instruction.duration = step.duration;
            if (step.type == u"Heat to strike and dough in") {
                instruction.kind = StepKind::DoughIn;
            } else if (step.type == u"Rest at") {
                instruction.kind = StepKind::Rest;
            } else if (step.type == Key::RaiseByInfusion) {
                instruction.kind = StepKind::Infusion;
                // Heat gained by the mash equals heat given up by the boiling water. From 66 to 72
                // °C with W = 12500, M = 2 and boiling at 100 °C: 6 * 14.5 / 28 * 1000 = about
                // 3107 ml.
                const double v = (Ti - Tprev) * (W / 1000.0 + M) / (Tb - Ti) * 1000.0;
                instruction.volume = v;
                if (std::isfinite(v))
                    W += v; // an infusion at the boiling point has no answer; the water stays
            } else if (step.type == u"Pull decoction, boil, add back raising mash to") {
                instruction.kind = StepKind::Decoction;
                // The part pulled is heated from Tprev to boiling and returned, so W doesn't
                // change. The same raise takes 14500 * 6 / 34 = about 2559 ml.
                instruction.volume = (K + W) * (Ti - Tprev) / (Tb - Tprev);
            } else if (step.type == u"Raise by direct heating to") {
                instruction.kind = StepKind::DirectHeating;
            } else if (step.type == u"Raise to and Mash out at") {
                instruction.kind = StepKind::MashOut;
            }
            // A step of unknown type is kept too, as Other, so the list stays in line with the
            // input steps.
            m.furtherSteps.push_back(instruction);
        }
    }

    if (m.mashes && !in.steps.empty()) {
        const double P = in.preBoilVolume;
        Sparge &sparge = m.sparge;
        if (in.spargeMethod == u"Batch Sparge") {
            sparge.kind = SpargeKind::Batch;
            sparge.temperature = in.steps.back().temperature;
            const double h = 0.5 * P;
            // Each gram of grain is taken to hold back 1 ml, and each of the two run-offs should
            // give half the boil volume. With P = 28000, G = 5000 and W = 12500, x is 6500 and y
            // is 14000, and W ends at 33000, which is G + P. With W = 22000, x is -3000: that
            // surplus runs off first and y drops to 11000, for the same total.
            const double x = G + h - W;
            double y = h;
            if (x < 0) {
                sparge.runOffFirst = true;
                y = h + x;
            } else {
                sparge.firstAddition = x;
                W += x;
            }
            if (y > 0) {
                sparge.furtherAddition = y;
                W += y;
            }
        } else if (in.spargeMethod == Key::BrewInABag) {
            sparge.kind = SpargeKind::BrewInABag;
        } else if (in.spargeMethod == u"Fly Sparge") {
            sparge.kind = SpargeKind::Fly;
            // The mash already yields W - G, and the sparge supplies the rest: 28000 - 7500 =
            // 20500 ml, which brings W to P + G.
            sparge.flyVolume = P - (W - G);
            W += sparge.flyVolume;
        }
    }

    m.mashWater = W;
    // The second figure wins when the mash took more water than grain and boil volume account for.
    m.totalWater = std::max(G + in.preBoilVolume + in.waterAdded, in.waterAdded + W);
    return m;
}

BRWBrewDayCalculations::Carbonation BRWBrewDayCalculations::carbonation(
    const QString &method, double volumes, double fermentationTemperature)
{
    Carbonation c;
    // Written as a negated comparison so that NaN volumes also end here.
    if (method == u"Nothing" || !(volumes > 0.01))
        return c;
    // Tested before priming, so a method naming force never gets a sugar figure.
    if (containsWord(method, QStringLiteral("Force"))) {
        c.kind = CarbonationKind::Force;
        // At 2.5 volumes this is 1.3725 / 0.07935 = about 17.3 psi, or 119 kPa. Below 1.1275
        // volumes it would be negative and is held at 0.
        c.psi = std::max(0.0, (volumes + 1.0375 - 2.165) / 0.07935);
        c.kPa = c.psi * 6.8947573;
        return c;
    }
    // Carbon dioxide left in solution after fermentation at the given temperature.
    const double Tk = fermentationTemperature + 273.15;
    // The formula needs kelvin. At 20 °C about 0.85 volumes remain, so 2.5 volumes need 4 * 1.65 =
    // about 6.6 g/l of sugar.
    const double r = std::exp(21541.52 / Tk - 574.70126 - 0.000147759 * Tk * Tk + 89.892 * std::log(Tk));
    c.dissolvedCO2 = r * 14.7 / 0.655;
    c.sugar = 4.0 * std::max(0.0, volumes - c.dissolvedCO2);
    // Less than 0.2 g/l means that under 0.05 volumes are lacking, including when the beer already
    // holds more than is wanted.
    c.kind = c.sugar < 0.2 ? CarbonationKind::BelowPriming : CarbonationKind::Priming;
    return c;
}
