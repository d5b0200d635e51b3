// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/FigureBounds.h"

#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "calculations/RecordIdentity.h"
#include "calculations/TextBounds.h"
#include "platform/NumberText.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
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

// A figure this share of its bound's magnitude (of 1 at least) beyond the bound is the bound: what
// single precision, six decimals and a format's own conversions leave of a figure written at a
// bound (a REC potential of 1.046 kept as a 32-bit float reads back as an extract of 100.00001 %,
// another program's yield of 100 % may be written 100.00000000000009). Only a figure plainly
// beyond is refused.
constexpr double kRoundingTail = 1e-5;

// The tail is compared with the slack of the subtraction itself: a double near the bound is off by
// up to half its last place, so 100.001 - 100 is 0.0010000000000047748, past a tail of 0.001 by
// what the figure's scale leaves, though the file wrote the bound plus the tail exactly.
constexpr double kSubtractionSlack = 4 * std::numeric_limits<double>::epsilon();

bool withinTailOf(double number, double bound)
{
    const double scale = std::max(std::fabs(number), std::fabs(bound));
    return std::fabs(number - bound)
        <= kRoundingTail * std::max(1.0, std::fabs(bound)) + kSubtractionSlack * scale;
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

// Whether a text is a number and nothing else, as the readers that turn numbers into text write
// one ("1e308", "-9223372036854775808", "%f" text): a sign, digits with at most one point, an
// exponent. A name, a date or an identity that begins with digits ("1234E567-89AB-...") is none.
bool isNumberText(const QString &text)
{
    QStringView t = QStringView(text).trimmed();
    qsizetype i = 0;
    const auto digits = [&t, &i] {
        const qsizetype from = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    qsizetype mantissa = digits();
    if (i < t.size() && t[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == t.size();
}

// A name or notes may be any word, "Nan" among them.
bool holdsWords(const QString &key)
{
    return TextBounds::isNameKey(key) || key.endsWith(K::Notes) || key == K::Description
        || key == K::UsageNote;
}

// The number a value from outside holds where it is a figure: a number, or a text that is one
// ("%f" text, or a whole number text under a key no field types); none for a text that is not.
// A number that is not finite, or a text that holds none where a figure is typed, is NaN.
std::optional<double> figureOf(const QString &key, const Value &value, bool typed)
{
    if (value.isReal() || value.isInteger())
        return value.doubleValue();
    if (!value.isString())
        return std::nullopt;
    // A name or notes may be any words, "Nan" or "1e308" among them; an identity is text however
    // many digits it has.
    if (!typed && (holdsWords(key) || RecordIdentity::isIdentityKey(key)))
        return std::nullopt;
    const QString &text = value.toString();
    if (isNonFiniteWord(text))
        return std::nan("");
    if (typed) {
        // A typed figure is "%f" text: a text that holds no number there is none ("-", "n/a"),
        // while blank text is a figure never given.
        if (QStringView(text).trimmed().isEmpty())
            return std::nullopt;
        return NumberText::figure(text).value_or(std::nan(""));
    }
    if (!isNumberText(text))
        return std::nullopt;
    return NumberText::figure(text).value_or(std::nan(""));
}

// The bound a refused figure stands within a rounding tail of, if any.
std::optional<double> boundNear(const QString &key, const Value &value)
{
    const auto range = ranges().constFind(key);
    const bool typed = range != ranges().constEnd();
    const std::optional<double> number = figureOf(key, value, typed);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    if (!typed)
        return std::nullopt;
    for (const double bound : { range->minimum, range->maximum })
        if (withinTailOf(*number, bound))
            return bound;
    return std::nullopt;
}

// The bound stored as the figure was: "%f" text for text, a number for a number.
Value atBound(const Value &value, double bound)
{
    if (value.isString())
        return Value(NumberText::fromFloat(float(bound)));
    return Value(bound);
}

void note(QStringList &keys, const QString &key)
{
    if (!keys.contains(key))
        keys << key;
}

// A typed figure's text as the store writes it, where the file's text is more than that: a decimal
// comma read as the point, what follows the number dropped (NumberText::readFigure). The store's
// readers take the leading number of a text alone, so "2,27" or "4.5 %" would be read once here
// and otherwise everywhere after. What was read from what is added to readFrom where the reading
// must be named.
std::optional<QString> storedText(const QString &key, const Value &value, QStringList &readFrom)
{
    if (!value.isString() || !ranges().contains(key))
        return std::nullopt;
    const QString &text = value.toString();
    const NumberText::FigureReading reading = NumberText::readFigure(text);
    if (!reading.value || reading.number == text)
        return std::nullopt;
    if (reading.named)
        note(readFrom,
            Localized_String(QStringLiteral("%1 \"%2\" as %3"))
                .arg(key, TextBounds::name(text.trimmed()), reading.number));
    return reading.number;
}

void leaveOutInto(
    Value container, const QString &ownerKey, QStringList &keys, QStringList &readFrom, const Value &defaults)
{
    if (container.isDictionary()) {
        std::vector<QString> refused;
        std::vector<std::pair<QString, QString>> plain;
        for (const auto &[key, item] : std::as_const(container).map()) {
            if (item.isContainer())
                leaveOutInto(item, key, keys, readFrom, Value());
            else if (!admits(key, item))
                refused.push_back(key);
            else if (std::optional<QString> text = storedText(key, item, readFrom))
                plain.emplace_back(key, std::move(*text));
        }
        for (const auto &[key, text] : plain)
            container.set(key, text);
        for (const QString &key : refused) {
            if (const std::optional<double> bound = boundNear(key, container[key])) {
                container.set(key, atBound(container[key], *bound));
                continue;
            }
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
                leaveOutInto(item, ownerKey, keys, readFrom, Value());
            } else if (admits(ownerKey, item)) {
                if (std::optional<QString> text = storedText(ownerKey, item, readFrom))
                    container.set(i, *text);
            } else {
                if (const std::optional<double> bound = boundNear(ownerKey, item)) {
                    container.set(i, atBound(item, *bound));
                    continue;
                }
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
    const bool typed = range != ranges().constEnd();
    const std::optional<double> number = figureOf(key, value, typed);
    if (!number)
        return true;
    if (!std::isfinite(*number))
        return false;
    // Under a key no field types, a number beyond any a record holds is none either: the store
    // keeps numbers in forms that do not hold such a magnitude, and it would come back as no
    // number at all.
    if (!typed)
        return std::fabs(*number) <= kLargestUntypedFigure;
    return *number >= range->minimum && *number <= range->maximum;
}

QStringList leaveOutOfRange(Value tree, const Value &defaults, QStringList *readFrom)
{
    QStringList keys;
    QStringList read;
    if (tree.isContainer())
        leaveOutInto(tree, QString(), keys, read, defaults.isDictionary() ? defaults : Value());
    if (readFrom)
        *readFrom << read;
    return keys;
}

bool within(double figure, const BRWTypedQuantity::Range &range)
{
    return (figure >= range.minimum && figure <= range.maximum) || withinTailOf(figure, range.minimum)
        || withinTailOf(figure, range.maximum);
}

QString refusal(const Value &recipe)
{
    const BRWRecipeView view(recipe);
    const double heaviest = BRWWeightValueTransformer::kMaximumGrams;
    for (const Value &additions : { view.fermentables(), view.hops() }) {
        for (const Value &addition : additions.items()) {
            // The weight as the file gave it, never through a reader that takes what holds no
            // number for 0: "NaN", "-inf" or "abc" is no weight, while blank text is one never given.
            const Value amount = addition[K::Amount];
            const bool blank
                = amount.isNull() || (amount.isString() && amount.toString().trimmed().isEmpty());
            const std::optional<double> grams = blank ? std::optional<double>(0)
                : amount.isString()                   ? NumberText::figure(amount.toString())
                : amount.isNumber()                   ? std::optional<double>(amount.doubleValue())
                                                      : std::nullopt;
            if (!grams || !std::isfinite(*grams))
                return Localized_String(QStringLiteral("Recipe \"%1\": an ingredient's weight is no number"))
                    .arg(TextBounds::name(view.title()));
            if (*grams > heaviest && !withinTailOf(*grams, heaviest))
                return Localized_String(
                    QStringLiteral("Recipe \"%1\": an ingredient weighs more than 1,000 t"))
                    .arg(TextBounds::name(view.title()));
        }
    }
    return QString();
}

long long whole(double figure)
{
    if (!std::isfinite(figure))
        return 0;
    return static_cast<long long>(
        std::trunc(std::clamp(figure, -kLargestUntypedFigure, kLargestUntypedFigure)));
}

namespace
{

// One line of a report: the owner, what befell its figures and the list, or empty for none.
QString reportLine(const char *format, const QString &owner, const QStringList &list)
{
    if (list.isEmpty())
        return QString();
    return Localized_String(QLatin1String(format)).arg(owner, list.join(QStringLiteral(", ")));
}

} // namespace

QString report(const QString &owner, const QStringList &keys)
{
    return reportLine(
        "%1: figures that are no numbers within their ranges were left at their defaults: %2", owner, keys);
}

QString readReport(const QString &owner, const QStringList &readFrom)
{
    return reportLine("%1: figures were read from texts that hold more than a number: %2", owner, readFrom);
}

} // namespace FigureBounds
