// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

// The one entrance for what a brewer types into a number field, beside the one reader of typed
// numbers (BRWTypedNumber). Every field, popover, quick editor, calculator, preference and the
// cost popover hands the typed text and its quantity's conversion (a value transformer's
// convertForStorage, or one of the plain readings below) here, and gets back the stored text or a
// refusal. The conversion reads the text once; the entrance adds only what every quantity shares:
//
// - text that is blank, or that the conversion cannot read whole (it gives a null or empty
//   text), is refused;
// - a number that is not finite or lies outside the quantity's range is refused;
// - what is taken is stored as the conversion wrote it: "%f" text in the C locale for quantities,
//   "%ld" for whole minutes; the number that was typed, never a rounded or reformatted one.
//
// A refusal is never an empty value: the caller keeps the stored value, shows it again and beeps.
class BRWTypedQuantity
{
public:
    BRWTypedQuantity() = delete;

    using Conversion = std::function<QString(const QString &typed)>;

    // The range of a quantity in its stored unit, both ends included.
    struct Range {
        double minimum;
        double maximum;
    };

    // The stored text of the typed text, or none when it is refused.
    static std::optional<QString> stored(
        const QString &typed, const Conversion &convert, double minimum, double maximum);
    static std::optional<QString> stored(const QString &typed, const Conversion &convert, Range range)
    {
        return stored(typed, convert, range.minimum, range.maximum);
    }
    // The same as a number, for pages that compute with it rather than store it.
    static std::optional<double> value(const QString &typed, const Conversion &convert, Range range);

    // Conversions for quantities without a transformer. One plain number with its sign, at most one
    // word after it ("2.5", "3 packs"): "%f" text, a null text when the text holds anything else.
    static QString plainNumber(const QString &typed);
    // Whole minutes: the whole part of one plain number, as "%ld" text ("90.7" is 90 minutes).
    static std::optional<QString> wholeMinutes(const QString &typed, long maximum);

    // The ranges that the editors, the calculators and the preferences share.
    // Specific gravity: a hydrometer's scale, below water to the heaviest wort.
    static constexpr Range kGravity { 0.9, 1.3 };
    // Degrees Celsius a brewer can mean: a freezer's cold crash up to a boil's steam.
    static constexpr Range kTemperature { -40, 120 };
    // Weights (grams) and volumes (millilitres): nothing below 0, nothing past 1,000 tons or
    // 1,000 cubic metres.
    static constexpr Range kWeight { 0, 1.0e9 };
    static constexpr Range kVolume { 0, 1.0e9 };
    // Colours in SRM or degrees Lovibond, percentages, and counts without a natural bound.
    static constexpr Range kColor { 0, 1.0e4 };
    static constexpr Range kPercent { 0, 100 };
    static constexpr Range kCount { 0, 1.0e30 };
    // Metres above sea level: the Dead Sea shore (-430 m) up to the highest summit (8849 m).
    static constexpr Range kAltitude { -430, 8849 };
};
