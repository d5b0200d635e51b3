// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWVolumeValueTransformer.h"

#include "calculations/BRWQuantityText.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTypedNumber.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedNumbers.h"
#include "platform/NumberText.h"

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
    USQuarts,
    USGallons,
    USBarrels,
    UKBarrels,
    ImperialGallons
};

// The unit of each word of volumeWord.
const Unit kWordUnits[] = { Litres, Millilitres, Hectolitres, ImperialPints, USQuarts, ImperialPints,
    USGallons, USGallons, ImperialPints, ImperialPints, USBarrels, UKBarrels, ImperialGallons, Litres, Litres,
    USGallons, ImperialGallons, ImperialGallons, ImperialGallons, USQuarts, ImperialGallons };

// The unit written after a number: an index of kWordUnits, BRWQuantityText::kNoWord or kForeignWord.
// "qt" and "imp gal" are read as what they say rather than as a bare number.
int volumeWord(const QString &word)
{
    return BRWQuantityText::unitWord(word,
        { "l", "ml", "hl", "pt", "qts", "pts", "gal", "gals", "pint", "pints", "us brl", "uk brl", "uk gal",
            "litres", "liters", "us gals", "uk gals", "impgals", "imp gals", "qt", "imp gal" });
}

double millilitres(Unit unit, double v)
{
    switch (unit) {
    case Litres:
        return BRWUnitConverter::convertLitresToMillilitres(v);
    case Millilitres:
        return v;
    case Hectolitres:
        return v * 100000.0;
    case ImperialPints:
        return BRWUnitConverter::convertImperialPintsToMillilitres(v);
    case USQuarts:
        return BRWUnitConverter::convertUSQuartsToMillilitres(v);
    case USGallons:
        return BRWUnitConverter::convertUSGallonsToMillilitres(v);
    case USBarrels:
        return BRWUnitConverter::convertUSBarrelsToMillilitres(v);
    case UKBarrels:
        return BRWUnitConverter::convertUKBarrelsToMillilitres(v);
    case ImperialGallons:
        return BRWUnitConverter::convertImperialGallonsToMillilitres(v);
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
            const int word = volumeWord(part.word);
            if (word < 0)
                return QString();
            ml += millilitres(kWordUnits[word], part.number.magnitude);
        }
        return BRWQuantityText::storedNumber(ml);
    }

    const double v = parts->first().number.magnitude;
    const int word = volumeWord(parts->first().word);
    if (word == BRWQuantityText::kForeignWord)
        return QString(); // "4.5 kg": not a volume
    if (v < 0.1)
        return QStringLiteral("0.0");
    double ml = word >= 0 ? millilitres(kWordUnits[word], v) : 0.0;
    if (word < 0 || ml < 0.0001) {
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
