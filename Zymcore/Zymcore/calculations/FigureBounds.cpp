// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/FigureBounds.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "calculations/TextBounds.h"
#include "platform/NumberText.h"

#include <QHash>

#include <cmath>
#include <utility>
#include <vector>

namespace FigureBounds
{

namespace
{

// The largest magnitude a figure no field types may have: far past every brewing quantity, a
// count or a size a record holds, and well within what every form the store keeps numbers in
// writes and reads back.
constexpr double kLargestUntypedFigure = 1e15;

using Q = BRWTypedQuantity;
namespace K = BRWRecordKeys;

// Every figure a field of the program types, by the key it is stored under, in recipes, batches
// and their actuals, additions, mash steps, equipment profiles and library and inventory items
// alike: a key means one quantity wherever it stands. An addition's "Amount" is grams, millilitres
// or packs by its kind, all within the weight's range. The figures the recalculation works out
// (expected gravities, colour, bitterness, shares) are worked out again after reading, and a stock's
// "AmountInStock" is a balance that falls below none when a batch draws more than is held: those
// are held only to being finite.
const QHash<QString, Q::Range> &ranges()
{
    static const QHash<QString, Q::Range> table = [] {
        QHash<QString, Q::Range> t;
        const auto each = [&t](std::initializer_list<QString> keys, Q::Range range) {
            for (const QString &key : keys)
                t.insert(key, range);
        };
        each({ K::BoilDuration, K::SteepDuration, K::Minutes, K::Duration }, Q::kMinutes.range);
        each({ K::SteepTemperature, K::FermentationTemperature, K::Temperature, K::RoomTemperature,
                 K::PreBoilTemp, K::OGTemp, K::FGTemp, K::HydrometerCalibratedAt },
            Q::kTemperature);
        each({ K::PreBoilHydroReading, K::OGHydroReading, K::FGHydroReading, K::PreBoilGrav, K::OG, K::FG,
                 K::MeasuredOG, K::MeasuredFG },
            Q::kGravity);
        each({ K::Amount, K::MTThermalMass }, Q::kWeight);
        each({ K::PreBoilWortVolume, K::FinalWortVolume, K::VolumeToFermenter, K::VolumeAtPitching,
                 K::FinalBatchVolume, K::VolumeWaterAdded, K::PreBoilVolume, K::PostBoilVolume,
                 K::FinishedBatchVolume },
            Q::kVolume);
        each({ K::Color }, Q::kColor);
        each({ K::MgSO4InGrammes, K::CaCO3InGrammes, K::CaSO4InGrammes, K::NaClInGrammes, K::CaCl2InGrammes,
                 K::NaHCO3InGrammes },
            Q::kSalt);
        each({ K::MgSO4, K::CaCO3, K::CaSO4, K::NaCl, K::CaCl2, K::NaHCO3, K::Calcium, K::Carbonate,
                 K::Chloride, K::Magnesium, K::Sodium, K::Sulfate },
            Q::kIon.range);
        each({ K::WaterGrainRatio }, Q::kMashThickness);
        each({ K::MashEfficiency, K::ExtractEfficiency, K::Attenuation, K::Extract, K::Moisture },
            Q::kPercent.range);
        each({ K::Alpha }, Q::kAlpha.range);
        each({ K::MashpH }, Q::kPH.range);
        each({ K::CarbonationVolumes }, Q::kCarbonation.range);
        each({ K::YeastAmount }, Q::kPacks.range);
        each({ K::Cost }, Q::kPrice.range);
        return t;
    }();
    return table;
}

// "nan", "inf" and "infinity", with a sign or without, in any case: what "%f" and the number
// parsers of other programs write for a figure that is none. The stored-text reader takes each for 0.
bool isNonFiniteWord(const QString &text)
{
    QStringView t = QStringView(text).trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        t = t.mid(1);
    return t.compare(u"nan", Qt::CaseInsensitive) == 0 || t.compare(u"inf", Qt::CaseInsensitive) == 0
        || t.compare(u"infinity", Qt::CaseInsensitive) == 0;
}

// Whether a text begins as a number does: a sign, then a digit or a point.
bool readsAsNumber(const QString &text)
{
    QStringView t = QStringView(text).trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        t = t.mid(1);
    return !t.isEmpty() && (t.front().isDigit() || t.front() == u'.');
}

// A name or notes may be any word, "Nan" among them.
bool holdsWords(const QString &key)
{
    return TextBounds::isNameKey(key) || key.endsWith(K::Notes) || key == K::Description
        || key == K::UsageNote;
}

void note(QStringList &keys, const QString &key)
{
    if (!keys.contains(key))
        keys << key;
}

void leaveOutInto(Value container, const QString &ownerKey, QStringList &keys, const Value &defaults)
{
    if (container.isDictionary()) {
        std::vector<QString> refused;
        for (const auto &[key, item] : std::as_const(container).map()) {
            if (item.isContainer())
                leaveOutInto(item, key, keys, Value());
            else if (!admits(key, item))
                refused.push_back(key);
        }
        for (const QString &key : refused) {
            const Value standIn = defaults[key];
            if (!standIn.isNull() && !standIn.isContainer() && admits(key, standIn))
                container.set(key, standIn);
            else
                container.remove(key);
            note(keys, key);
        }
    } else if (container.isArray()) {
        for (int i = container.size() - 1; i >= 0; --i) {
            const Value item = container[i];
            if (item.isContainer()) {
                leaveOutInto(item, ownerKey, keys, Value());
            } else if (!admits(ownerKey, item)) {
                container.removeAt(i);
                note(keys, ownerKey);
            }
        }
    }
}

} // namespace

bool admits(const QString &key, const Value &value)
{
    const auto range = ranges().constFind(key);
    const bool figure = range != ranges().constEnd();
    double number = 0;
    if (value.isReal() || value.isInteger()) {
        number = value.doubleValue();
        if (!std::isfinite(number))
            return false;
    } else if (value.isString()) {
        const QString &text = value.toString();
        if (isNonFiniteWord(text))
            return !figure && holdsWords(key);
        if (!figure || !readsAsNumber(text))
            return true;
        number = NumberText::toDouble(text);
    } else {
        return true;
    }
    // A number too large to hold reads as the largest double, past every range. Under a key no
    // field types, a number beyond any a record holds is none either: the store keeps numbers in
    // forms that do not hold such a magnitude, and it would come back as no number at all.
    if (!figure)
        return std::fabs(number) <= kLargestUntypedFigure;
    return number >= range->minimum && number <= range->maximum;
}

QStringList leaveOutOfRange(Value tree, const Value &defaults)
{
    QStringList keys;
    if (tree.isContainer())
        leaveOutInto(tree, QString(), keys, defaults.isDictionary() ? defaults : Value());
    return keys;
}

QString refusal(const Value &recipe)
{
    const BRWRecipeView view(recipe);
    for (const Value &additions : { view.fermentables(), view.hops() }) {
        for (const Value &addition : additions.items()) {
            const double grams = BRWAdditionView(addition).amount_g();
            if (!std::isfinite(grams) || grams > BRWWeightValueTransformer::kMaximumGrams)
                return Localized_String(
                    QStringLiteral("Recipe \"%1\": an ingredient weighs more than 1,000 t"))
                    .arg(TextBounds::name(view.title()));
        }
    }
    return QString();
}

QString report(const QString &owner, const QStringList &keys)
{
    if (keys.isEmpty())
        return QString();
    return Localized_String(
        QStringLiteral("%1: figures that are no numbers within their ranges were left at their defaults: %2"))
        .arg(owner, keys.join(QStringLiteral(", ")));
}

} // namespace FigureBounds
