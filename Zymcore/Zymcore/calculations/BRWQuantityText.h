// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWTypedNumber.h"
#include "platform/Value.h"

#include <QString>

#include <initializer_list>
#include <optional>

// The rules every value transformer shares: what a stored value must be to be shown, what typed
// text must be to be stored, how the unit defaults are read, and how a unit word is found at the
// end of typed text.
//
// Reading typed text never guesses: convertForStorage of every number transformer returns a null
// text when the text cannot be read whole as the quantity (no number in it, a figure that could
// mean two things, a negative weight, a unit of another kind, words the quantity has no use for).
// The caller then keeps the stored value and shows it again. Empty text is a cleared field and
// stores 0.
class BRWQuantityText
{
public:
    BRWQuantityText() = delete;

    // The stored value as a number: null reads as 0; text and numbers give their value. Anything
    // else (a date, data, a list or a dictionary that a damaged file or a peer left where a figure
    // belongs) has no figure: none, and the transformer shows unreadable() in its place, so that
    // looking at such a record never stops the program.
    static std::optional<double> numberForDisplay(const Value &value);
    // What a figure that cannot be read shows: "–".
    static QString unreadable() { return QStringLiteral("\u2013"); }
    // The typed value as text: null reads as "0.0"; anything but text raises
    // InternalInconsistencyException "Value (<kind>) is not an NSString as Expected.".
    static QString textForStorage(const Value &value);
    // What typed text without a number stores: "0.0" for empty text (a cleared field), a null
    // text (refused) for anything else.
    static QString nothingTyped(const QString &text);
    // "%f" text of a typed quantity in its stored unit, or a null text (refused) when it does not
    // fit the single precision every stored quantity keeps: "1e36 gal" is more millilitres than
    // that holds, and is refused rather than stored as some other number; so is a figure other
    // than 0 too small for the store's six decimals ("0.0000000001 l"), which would be kept as 0.
    static QString storedNumber(double value);
    // A stored text as a value; a refused (null) text as a null value.
    static Value storedValue(const QString &stored);
    // The name of a value's kind, as the exceptions give it.
    static QString kindName(const Value &value);

    // A unit default read now (never cached): "Units", "HopUnits", "GravityUnits",
    // "TemperatureUnit" or "ColorUnit". A value outside 0..count-1 reads as 0.
    static int unitDefault(const QString &key, int count);

    // The index among words of the unit word written after a number (BRWTypedNumber::Part::word):
    // kNoWord when none was written, kForeignWord when it is none of them (a unit of another kind,
    // words the quantity cannot read).
    static constexpr int kNoWord = -1;
    static constexpr int kForeignWord = -2;
    static int unitWord(const QString &word, std::initializer_list<const char *> words);

    // Typed text that holds exactly one number, written bare or with one of the words.
    struct Single {
        BRWTypedNumber number;
        int word = kNoWord;
    };
    // The one number of the text and its word; none when the text cannot be read entirely, holds
    // another number or a word that is not one of words. Blank text gives a number not found.
    static std::optional<Single> single(const QString &text, std::initializer_list<const char *> words);
    // The same for a quantity that is never negative and takes no figure that could be a
    // thousand. None when the text holds no such amount; then refusal holds what to store: a null
    // text (refused), or "0.0" for blank text (a cleared field).
    static std::optional<Single> amount(
        const QString &text, std::initializer_list<const char *> words, QString &refusal);

    // "%@ <unit>": the number text followed by the suffix.
    static QString withUnit(const QString &number, const char *suffix);
};
