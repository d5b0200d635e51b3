// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/rec/BRWRecMash.h"

#include "calculations/BRWRecipeView.h"
#include "calculations/BRWUnitConverter.h"
#include "formats/rec/BRWRecRecord.h"
#include "platform/UserDefaults.h"

#include <cmath>

namespace L = BRWRecLayout;

namespace
{

double whole(double value)
{
    return std::isfinite(value) ? std::trunc(value) : 0;
}

// The record's whole degrees Fahrenheit, the fraction dropped: a whole or half degree Celsius comes
// back as itself from the reader's nearest whole degree.
double fahrenheit(double celsius)
{
    return whole(BRWUnitConverter::convertCelciusToFahrenheit(celsius));
}

QString stepType(const Value &step)
{
    return step[BRWRecordKeys::StepType].toString();
}

// A step's whole minutes.
double minutesOf(const Value &step)
{
    return whole(step[BRWRecordKeys::Duration].doubleValue());
}

// The fields of one step record; every step sets them all, so no record repeats the one before it.
struct StepRecord {
    QString name;
    int type = 0;
    double targetF = 0;
    double waterF = 0;
    double restMinutes = 0;
    double stepMinutes = 0;
    double thickness = 0;
    double infusionQuarts = 0;

    void writeTo(BRWRecRecord part) const
    {
        part.setText(L::Step::name, name);
        part.setNumber(L::Step::type, type);
        part.setNumber(L::Step::targetF, targetF);
        part.setNumber(L::Step::targetFAgain, targetF);
        part.setNumber(L::Step::waterF, waterF);
        part.setNumber(L::Step::restMinutes, restMinutes);
        part.setNumber(L::Step::stepMinutes, stepMinutes);
        part.setNumber(L::Step::thickness, thickness);
        part.setNumber(L::Step::infusionQuarts, infusionQuarts);
    }
};

// A step that holds the mash at its temperature for its minutes: a rest, the strike and dough-in
// (for a single infusion the mash's only rest) and a step of a type the program does not know, which
// the record keeps as what it holds, a temperature and minutes.
bool holdsARest(const Value &step)
{
    const QString type = stepType(step);
    return type != QLatin1String("Raise by infusion to")
        && type != QLatin1String("Pull decoction, boil, add back raising mash to")
        && type != QLatin1String("Raise by direct heating to")
        && type != QLatin1String("Raise to and Mash out at");
}

// The rest and mash-out values when the schedule is simple: one rest, with or without a mash-out
// after it. A schedule that raises before its rest is not: the step block keeps the raise.
bool simpleSchedule(const Value &steps, double values[4])
{
    std::fill(values, values + 4, 0.0);
    const auto set = [&](int at, const Value &step) {
        values[at] = fahrenheit(step[BRWRecordKeys::Temperature].doubleValue());
        values[at + 1] = minutesOf(step);
    };
    if (steps.size() == 1 && holdsARest(steps[0])) {
        set(0, steps[0]);
        return true;
    }
    if (steps.size() == 2 && holdsARest(steps[0])
        && stepType(steps[1]) == QLatin1String("Raise to and Mash out at")) {
        set(0, steps[0]);
        set(2, steps[1]);
        return true;
    }
    return false;
}

qint64 writeSteps(
    QByteArray *bytes, qint64 tailOffset, const Value &steps, const Value &profile, double grain)
{
    const double thermal = profile[BRWRecordKeys::MTThermalMass].doubleValue();
    // The default is registered at launch; without it water boils at sea level.
    double boiling = UserDefaults::standard().doubleValue(BRWRecordKeys::BoilingPointDefault);
    if (!(boiling > 0))
        boiling = 100.0;
    const double heat = grain / 1000 * 0.32 + thermal / 1000;
    const double thickness = profile[BRWRecordKeys::WaterGrainRatio].doubleValue() / 946.35 * 453.59;
    double water = grain * profile[BRWRecordKeys::WaterGrainRatio].doubleValue();

    StepRecord record;
    qint64 written = 0;
    for (int i = 0; i < steps.size() && written < L::kMaxSteps;) {
        const Value step = steps[i];
        const QString type = stepType(step);
        const double celsius = step[BRWRecordKeys::Temperature].doubleValue();
        const double targetF = fahrenheit(celsius);
        const auto infusion = [&]() {
            if (i == 0)
                return 0.0;
            const double previous = steps[i - 1][BRWRecordKeys::Temperature].doubleValue();
            double added = (celsius - previous) * (water / 1000 + heat) / (boiling - celsius) * 1000;
            if (!std::isfinite(added))
                added = 0;
            water += added;
            return BRWUnitConverter::convertMillilitresToUSQuarts(added);
        };
        bool takesNext = false;
        if (type == QLatin1String("Rest at")) {
            record = { QStringLiteral("Rest"), 0, targetF, targetF, minutesOf(step), 0, 0, 0 };
        } else if (type == QLatin1String("Heat to strike and dough in")) {
            // The strike water brought to the mash's first rest, which it holds for the step's minutes.
            record = { type, 0, targetF, targetF, minutesOf(step), 0, thickness,
                i == 0 ? BRWUnitConverter::convertMillilitresToUSQuarts(water) : 0.0 };
        } else if (type == QLatin1String("Raise by infusion to")) {
            record
                = { QStringLiteral("Infusion"), 0, targetF, 212, 0, minutesOf(step), thickness, infusion() };
            takesNext = true;
        } else if (type == QLatin1String("Pull decoction, boil, add back raising mash to")) {
            record = { QStringLiteral("Decoction"), 2, targetF, 212, 0, minutesOf(step), 0, 0 };
            takesNext = true;
        } else if (type == QLatin1String("Raise by direct heating to")) {
            record = { QStringLiteral("Direct Heating"), 1, targetF, 0, 0, minutesOf(step), 0, 0 };
            takesNext = true;
        } else if (type == QLatin1String("Raise to and Mash out at")) {
            record = { QStringLiteral("Raise and Mash Out"), 0, targetF, 212, 0, minutesOf(step), thickness,
                infusion() };
        } else {
            // A step of a type the program does not know: its own words, a rest at its temperature.
            record = { type, 0, targetF, targetF, minutesOf(step), 0, 0, 0 };
        }
        int advance = 1;
        // A raise carries the rest that follows it at the temperature it raised to; any other step
        // after it has a record of its own, so that its temperature is kept.
        if (takesNext) {
            const bool restFollows = i + 1 < steps.size()
                && stepType(steps[i + 1]) == QLatin1String("Rest at")
                && fahrenheit(steps[i + 1][BRWRecordKeys::Temperature].doubleValue()) == targetF;
            if (restFollows) {
                record.restMinutes = minutesOf(steps[i + 1]);
                advance = 2;
            } else {
                record.restMinutes = 0;
            }
        }
        record.writeTo(BRWRecRecord(bytes, tailOffset + L::kStepBlockOffset + L::kStepSize * written));
        ++written;
        i += advance;
    }
    return written;
}

} // namespace

void BRWRecMash::write(
    QByteArray *bytes, qint64 tailOffset, const Value &recipe, const Value &profile, double grain)
{
    BRWRecRecord tail(bytes, tailOffset);
    const Value schedule = BRWRecipeView(recipe).mashSchedule();
    const Value steps
        = schedule[BRWRecordKeys::Steps].isArray() ? schedule[BRWRecordKeys::Steps] : Value::array();
    const double strike = grain * profile[BRWRecordKeys::WaterGrainRatio].doubleValue();
    tail.setNumber(L::Tail::strikeQuarts, BRWUnitConverter::convertMillilitresToUSQuarts(strike));
    double simple[4];
    const bool isSimple = simpleSchedule(steps, simple);
    tail.setNumber(L::Tail::restF, simple[0]);
    tail.setNumber(L::Tail::restMinutes, simple[1]);
    tail.setNumber(L::Tail::mashOutF, simple[2]);
    tail.setNumber(L::Tail::mashOutMinutes, simple[3]);
    const qint64 count = isSimple ? 0 : writeSteps(bytes, tailOffset, steps, profile, grain);
    tail.setNumber(L::Tail::stepCount, double(count));
    tail.setNumber(L::Tail::sixtyEight, 68);
    tail.setText(L::Tail::scheduleName, schedule[BRWRecordKeys::ScheduleName].toString());
}
