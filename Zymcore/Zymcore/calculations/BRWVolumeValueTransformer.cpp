// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWVolumeValueTransformer.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTypedNumber.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

#include <optional>

using LocalizedNumbers::localizedStringFromFloat;

namespace
{

QString shown(double number, int decimals, const char *suffix)
{
    return BRWQuantityText::withUnit(localizedStringFromFloat(float(number), decimals), suffix);
}

enum Unit {
    Litres,
    Millilitres,
    Hectolitres,
    ImperialPints,
    USPints,
    USQuarts,
    ImperialQuarts,
    USGallons,
    USBarrels,
    UKBarrels,
    ImperialGallons,
    // Pints, quarts and gallons are not the same size in the US and the imperial systems: a word
    // that does not say which means the one of the brewer's unit system.
    Pints,
    Quarts,
    Gallons
};

struct VolumeWord {
    const char *word;
    Unit unit;
};

const VolumeWord kVolumeWords[] = { { "l", Litres }, { "ml", Millilitres }, { "hl", Hectolitres },
    { "litres", Litres }, { "liters", Litres }, { "pt", Pints }, { "pts", Pints }, { "pint", Pints },
    { "pints", Pints }, { "qt", Quarts }, { "qts", Quarts }, { "gal", Gallons }, { "gals", Gallons },
    { "us pt", USPints }, { "us pts", USPints }, { "us pint", USPints }, { "us pints", USPints },
    { "imp pt", ImperialPints }, { "imp pts", ImperialPints }, { "imp pint", ImperialPints },
    { "imp pints", ImperialPints }, { "uk pt", ImperialPints }, { "uk pts", ImperialPints },
    { "uk pint", ImperialPints }, { "uk pints", ImperialPints }, { "us qt", USQuarts },
    { "us qts", USQuarts }, { "imp qt", ImperialQuarts }, { "imp qts", ImperialQuarts },
    { "uk qt", ImperialQuarts }, { "uk qts", ImperialQuarts }, { "us gal", USGallons },
    { "us gals", USGallons }, { "imp gal", ImperialGallons }, { "imp gals", ImperialGallons },
    { "impgals", ImperialGallons }, { "uk gal", ImperialGallons }, { "uk gals", ImperialGallons },
    { "us brl", USBarrels }, { "uk brl", UKBarrels } };

// The unit written after a number; none when no word was written (a bare number), and a null
// unit (foreign) when the word is not a volume ("4.5 kg").
std::optional<Unit> volumeUnit(const QString &word, bool &foreign)
{
    foreign = false;
    if (word.isEmpty())
        return std::nullopt;
    for (const VolumeWord &known : kVolumeWords) {
        if (word == QLatin1String(known.word))
            return known.unit;
    }
    foreign = true;
    return std::nullopt;
}

double millilitres(Unit unit, double v)
{
    const int units = BRWQuantityText::unitDefault(BRWRecordKeys::UnitsDefault, 3);
    switch (unit) {
    case Litres:
        return BRWUnitConverter::convertLitresToMillilitres(v);
    case Millilitres:
        return v;
    case Hectolitres:
        return v * 100000.0;
    case ImperialPints:
        return BRWUnitConverter::convertImperialPintsToMillilitres(v);
    case USPints:
        return BRWUnitConverter::convertUSPintsToMillilitres(v);
    case USQuarts:
        return BRWUnitConverter::convertUSQuartsToMillilitres(v);
    case ImperialQuarts:
        return BRWUnitConverter::convertImperialPintsToMillilitres(2.0 * v);
    case USGallons:
        return BRWUnitConverter::convertUSGallonsToMillilitres(v);
    case USBarrels:
        return BRWUnitConverter::convertUSBarrelsToMillilitres(v);
    case UKBarrels:
        return BRWUnitConverter::convertUKBarrelsToMillilitres(v);
    case ImperialGallons:
        return BRWUnitConverter::convertImperialGallonsToMillilitres(v);
    // A metric brewer has no system of these to mean: pints are imperial, quarts and gallons US,
    // as this program has always read them.
    case Pints:
        return millilitres(units == 0 ? USPints : ImperialPints, v);
    case Quarts:
        return millilitres(units == 1 ? ImperialQuarts : USQuarts, v);
    case Gallons:
        return millilitres(units == 1 ? ImperialGallons : USGallons, v);
    }
    return 0.0;
}

} // namespace

Value BRWVolumeValueTransformer::reverseTransformedValue(const Value &value) const
{
    return value.isString() ? BRWQuantityText::storedValue(convertForStorage(value)) : Value();
}

QString BRWVolumeValueTransformer::convertForDisplay(const Value &value)
{
    return convertForDisplay(value, value);
}

QString BRWVolumeValueTransformer::convertForDisplay(const Value &value, const Value &reference)
{
    const std::optional<double> read = BRWQuantityText::numberForDisplay(value);
    if (!read)
        return BRWQuantityText::unreadable();
    const double ml = *read;
    // A reference that cannot be read leaves the volume to choose its own unit.
    const double size = BRWQuantityText::numberForDisplay(reference).value_or(ml);
    switch (BRWQuantityText::unitDefault(BRWRecordKeys::UnitsDefault, 3)) {
    case 1:
        if (size >= 1636592.4)
            return shown(ml / 163659.24, 2, " UK brl");
        if (size >= 4546.09)
            return shown(BRWUnitConverter::convertMillilitresToImperialGallons(ml), 2, " UK gals");
        return shown(BRWUnitConverter::convertMillilitresToImperialPints(ml), 1, " pints");
    case 2:
        if (size >= 100000.0)
            return shown(ml / 100000.0, 2, " hl");
        if (size >= 1000.0)
            return shown(ml / 1000.0, 2, " l");
        return shown(ml, 0, " ml");
    default:
        if (size >= 1173477.7)
            return shown(ml / 117347.77, 2, " US brl");
        if (size >= 3785.41)
            return shown(BRWUnitConverter::convertMillilitresToUSGallons(ml), 2, " US gals");
        return shown(BRWUnitConverter::convertMillilitresToUSQuarts(ml), 1, " qts");
    }
}

QString BRWVolumeValueTransformer::convertForStorage(const Value &value)
{
    const QString text = BRWQuantityText::textForStorage(value);
    const std::optional<QList<BRWTypedNumber::Part>> parts = BRWTypedNumber::parts(text);
    if (!parts)
        return QString();
    if (parts->isEmpty())
        return BRWQuantityText::nothingTyped(text);
    for (const BRWTypedNumber::Part &part : *parts) {
        if (!part.number.plainAmount())
            return QString();
    }
    // Parts that each carry their own unit add up, as weights do: "5 gal 2 qts", "5 l 200 ml".
    if (parts->size() > 1) {
        double ml = 0;
        for (const BRWTypedNumber::Part &part : *parts) {
            bool foreign = false;
            const std::optional<Unit> unit = volumeUnit(part.word, foreign);
            if (!unit)
                return QString();
            ml += millilitres(*unit, part.number.magnitude);
        }
        return BRWQuantityText::storedNumber(ml);
    }

    // However small, a volume is stored as typed: "0.05 l" is 50 ml, "0.05 hl" five litres.
    const double v = parts->first().number.magnitude;
    bool foreign = false;
    const std::optional<Unit> unit = volumeUnit(parts->first().word, foreign);
    if (foreign)
        return QString(); // "4.5 kg": not a volume
    double ml = 0;
    if (unit) {
        ml = millilitres(*unit, v);
    } else {
        switch (BRWQuantityText::unitDefault(BRWRecordKeys::UnitsDefault, 3)) {
        case 1:
            ml = v < 25 ? millilitres(ImperialGallons, v) : millilitres(ImperialPints, v);
            break;
        case 2:
            ml = v < 100 ? millilitres(Litres, v) : v;
            break;
        default:
            ml = v < 25 ? millilitres(USGallons, v) : millilitres(USQuarts, v);
            break;
        }
    }
    return BRWQuantityText::storedNumber(ml);
}
