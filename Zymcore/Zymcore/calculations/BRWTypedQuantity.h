// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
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

    // A figure typed as a plain number (no value transformer reads it): its range, the words that
    // may follow the number (lower case, as the field shows them; a weight, a volume or a
    // temperature unit is none of them), and whether only whole numbers are taken.
    struct Figure {
        Range range;
        std::array<const char *, 4> words;
        bool whole;
    };

    // The stored text of the typed text, or none when it is refused.
    static std::optional<QString> stored(
        const QString &typed, const Conversion &convert, double minimum, double maximum);
    static std::optional<QString> stored(const QString &typed, const Conversion &convert, Range range)
    {
        return stored(typed, convert, range.minimum, range.maximum);
    }
    static std::optional<QString> stored(const QString &typed, const Figure &figure);
    // The same as a number, for pages that compute with it rather than store it.
    static std::optional<double> value(const QString &typed, const Conversion &convert, Range range);
    static std::optional<double> value(const QString &typed, const Figure &figure);

    // The conversion of a plain figure: its one number with its sign and at most one of its words,
    // as "%f" text; a null text for anything else (a unit of another kind, a second number, a
    // fraction of a whole figure).
    static QString plain(const QString &typed, const Figure &figure);
    // Whole minutes: one plain whole number of minutes, as "%ld" text, within kMinutes. A fraction
    // ("90.5") is refused, as every whole-number field refuses one: what is stored and shown is
    // what was typed, never a number cut or rounded from it.
    static std::optional<QString> wholeMinutes(const QString &typed);

    // The ranges that the editors, the library editors, the calculators and the preferences share,
    // one for each quantity.
    // Specific gravity: a hydrometer's scale, below water to the heaviest wort.
    static constexpr Range kGravity { 0.9, 1.3 };
    // Degrees Celsius a brewer can mean: a freezer's cold crash up to a boil's steam.
    static constexpr Range kTemperature { -40, 120 };
    // Weights (grams) and volumes (millilitres): nothing below 0, nothing past 1,000 tons or
    // 1,000 cubic metres.
    static constexpr Range kWeight { 0, 1.0e9 };
    static constexpr Range kVolume { 0, 1.0e9 };
    // Colours in SRM or degrees Lovibond: past the darkest roasted malt.
    static constexpr Range kColor { 0, 1.0e4 };
    // Metres above sea level: the Dead Sea shore (-430 m) up to the highest summit (8849 m).
    static constexpr Range kAltitude { -430, 8849 };
    // Grams of a brewing salt: a kilo in one batch is already more than any water takes.
    static constexpr Range kSalt { 0, 1000 };
    // Mash thickness in litres per kilogram: no mash is thinner than 20.
    static constexpr Range kMashThickness { 0, 20 };

    // Plain figures.
    static constexpr Figure kPercent { { 0, 100 }, { "%" }, false };
    // A hop's alpha acid: no hop reaches 30 %.
    static constexpr Figure kAlpha { { 0, 30 }, { "%" }, false };
    // Ions in water, in parts per million: up to a hundredth of the water's weight.
    static constexpr Figure kIon { { 0, 10000 }, { "ppm", "mg/l" }, false };
    static constexpr Figure kPH { { 0, 14 }, { "ph" }, false };
    // Volumes of carbon dioxide dissolved in the beer.
    static constexpr Figure kCarbonation { { 0, 10 }, { "vol", "vols", "volumes" }, false };
    // Yeast packs are counted whole: what is shown, stored and totalled is one number.
    static constexpr Figure kPacks { { 0, 1.0e6 }, { "pack", "packs" }, true };
    // A refractometer's scale.
    static constexpr Figure kBrix { { 0, 60 }, { "brix", "bx", "\u00B0bx" }, false };
    // Minutes of a boil, a steep or a mash step: up to a week, counted whole like packs.
    static constexpr Figure kMinutes { { 0, 10080 }, { "min", "mins", "minute", "minutes" }, true };
    // The factors by which a hop form or addition scales bitterness.
    static constexpr Figure kHopFactor { { 0, 2 }, { "x", "\u00D7" }, false };
    // A price in the user's currency (its symbol taken off first).
    static constexpr Figure kPrice { { 0, 1.0e9 }, {}, false };
    // A temperature typed where degrees Celsius are asked for.
    static constexpr Figure kCelsius { kTemperature, { "c", "\u02DAc", "\u00B0c" }, false };
    // A beer colour typed in SRM where SRM is asked for.
    static constexpr Figure kSRM { kColor, { "srm" }, false };
};
