// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWAdditionStock.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "editor/BRWEditorFieldText.h"
#include "editor/BRWIngredientAddition.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWAvailabilitiesEngine.h"

#include <cmath>
#include <optional>

namespace BRWAdditionStock
{

namespace
{

QString stored(double value)
{
    return QString::asprintf("%f", value);
}

// More than any stock lot holds.
constexpr double kLargestDraw = 1.0e12;

std::optional<double> typedNumber(const QString &typed, bool isYeast, bool isHop)
{
    const auto convert = [isYeast, isHop](const QString &text) {
        if (isYeast)
            return LocalizedNumbers::delocalizeValue(text);
        return isHop ? BRWHopWeightValueTransformer::convertForStorage(Value(text), true)
                     : BRWWeightValueTransformer::convertForStorage(Value(text), false);
    };
    const std::optional<QString> text = BRWEditorFieldText::storedNumber(typed, convert, 0, kLargestDraw);
    if (!text)
        return std::nullopt;
    const double value = text->toDouble();
    return isYeast ? std::trunc(value) : value;
}

} // namespace

bool takeTypedDraw(Value addition, int row, const QString &typed, bool isYeast, bool isHop,
    const Value &modifiedRecipe)
{
    Value lots = addition["Batches"];
    if (!lots.isArray() || row < 0 || row >= lots.size())
        return false;
    Value lot = lots[row];
    const std::optional<double> number = typedNumber(typed, isYeast, isHop);
    if (!number || !std::isfinite(*number) || *number < 0)
        return false;
    const double inStock = std::max(0.0, lot["AmountInStock"].doubleValue());
    const double draw = std::min(*number, inStock);
    lot.set(QStringLiteral("Amount"), isYeast ? QString::number(long(draw)) : stored(draw));
    followDraws(addition, modifiedRecipe);
    return true;
}

void followDraws(Value addition, const Value &modifiedRecipe)
{
    double total = 0, alpha = 0, colour = 0, extract = 0;
    const Value lots = addition["Batches"];
    if (lots.isArray()) {
        for (const Value &lot : lots.items()) {
            const double amount = lot["Amount"].floatValue();
            total += amount;
            alpha += amount * lot["Alpha"].floatValue();
            colour += amount * lot["Color"].floatValue();
            extract += amount * lot["Extract"].floatValue();
        }
    }
    const auto average = [total](double sum) { return total > 0 ? sum / total : 0.0; };
    addition.set(QStringLiteral("Amount"), stored(total));
    if (addition.contains(QStringLiteral("Alpha"))) {
        addition.set(QStringLiteral("Alpha"), stored(average(alpha)));
        addition.set(QStringLiteral("IBUForAddition"), stored(bitternessOfHop(addition, modifiedRecipe)));
    }
    if (addition.contains(QStringLiteral("Color"))) {
        addition.set(QStringLiteral("Color"), stored(average(colour)));
        addition.set(QStringLiteral("Extract"), stored(average(extract)));
    }
}

double bitternessOfHop(const Value &addition, const Value &recipe)
{
    const double pitching = recipe["VolumeAtPitching"].doubleValue();
    const double toFermenter = recipe["VolumeToFermenter"].doubleValue();
    const double added = std::max(0.0, pitching - toFermenter);
    const double dilution = added > 0.001 ? toFermenter / pitching : 1.0;
    QString form = addition["Form"].toString();
    if (form == QLatin1String("Pelletized Hops"))
        form = QStringLiteral("Loose Pellet Hops");
    const long formIndex = std::max(0L, long(BRWIngredientAddition::hopForms().indexOf(form)));
    const QString when = addition["When"].toString();
    double minutes = addition["Minutes"].doubleValue();
    if (when != QLatin1String("In Fermenter") && when != QLatin1String("Dry-Hopped"))
        minutes += BRWBeerCalculations::effectiveTimeForAdditionTime(
            recipe["SteepDuration"].doubleValue(), recipe["SteepTemperature"].doubleValue());
    const UserDefaults &defaults = UserDefaults::standard();
    double ibu = BRWBeerCalculations::calculateIBUForGrammesOfHops(addition["Amount"].doubleValue(),
        std::uint64_t(formIndex), addition["Alpha"].doubleValue(), minutes, recipe["GravityForIBUCalcs"].doubleValue(),
        recipe["FinalWortVolume"].doubleValue(), std::uint64_t(defaults.integer(QStringLiteral("HopFormula"))));
    if (when == QLatin1String("First Wort Hopped"))
        ibu *= defaults.doubleValue(QStringLiteral("FirstWortHopAdjustment"));
    ibu *= dilution;
    return std::isfinite(ibu) ? ibu : 0.0;
}

void reallocate(const Value &addition, Value additions)
{
    if (!additions.isArray())
        return;
    long index = -1;
    for (int i = 0; i < additions.size(); ++i) {
        if (additions[i].isSameContainer(addition) || additions[i] == addition) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return;
    BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
    engine.autoAdjustAllInstancesOfIngredient(addition, index, additions, Value::dictionary(), true);
    BRWAvailabilitiesEngine::Advisories advisories;
    if (engine.recalculateAvailabilitiesWithAdvisories(&advisories))
        engine.presentAdvisories(advisories, false);
}

} // namespace BRWAdditionStock
