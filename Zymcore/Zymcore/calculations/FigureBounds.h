// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWTypedQuantity.h"
#include "platform/Value.h"

#include <QStringList>

#include <optional>

// The figures a record brought from outside (a recipe file, an ingredient pack, an earlier
// version's data, a sync peer) may hold: the ranges a brewer may type (BRWTypedQuantity), looked
// up by the key the figure is stored under, so a file or a peer can store nothing a field would
// refuse. A figure that is not finite ("nan", "inf", or a number too large to hold) is no figure
// under any key; one outside its key's range is none either. Each reader passes its records here
// once, before anything is worked out from them: what is taken out is left at its default (a new
// recipe's value, or absent), and the reader names it in its report.
namespace FigureBounds
{

// Whether the value may stand under key. Under a key a field types, a number or a text must hold
// a finite figure within the key's range ("-" or "n/a" holds none; blank text is a figure never
// given). Under any other key, a number, or a text that is a number and nothing else ("1e308",
// "-9223372036854775808"), must be finite and no larger than 1e15, the general bound; other text
// ("Unadjusted", an identity, a name or notes of any words) is no figure. Every number text is read
// by NumberText::figure().
bool admits(const QString &key, const Value &value);

// Takes out, in place, every value of the tree that admits() refuses, and returns the keys of
// those taken out (each once, in the order met; a number in an array under the array's key). A
// figure within a rounding tail of its range's bound (a hundred-thousandth of the bound, of 1 at
// least: what a format's precision leaves of a figure written at the bound) is the bound, stored as
// such and not named. A key of the tree's own that defaults holds gets the default's value instead
// (a new recipe's, for a recipe read from a file); any other is left absent, as a record that never
// had it. A figure's text that holds more than its number, or a decimal comma, is stored as the
// number it reads as (NumberText::readFigure); where the reading could mean otherwise ("4.5 %",
// "2,270"), what was read from what is added to readFrom, for the caller's readReport().
QStringList leaveOutOfRange(Value tree, const Value &defaults = Value(), QStringList *readFrom = nullptr);

// Whether a figure from outside stands within the range: a figure within a rounding tail of a
// bound (as leaveOutOfRange() takes it) is the bound. Every comparison of such a figure with a
// typed range is made here.
bool within(double figure, const BRWTypedQuantity::Range &range);

// Why a recipe read from a file is refused whole for its figures, or empty when it is not: a
// fermentable or hop heavier than 1,000 t, or whose weight is no number ("NaN", "-inf", a number
// too large to hold, a text without one), is no brewery's, and a recipe without it would be
// another recipe. Asked before leaveOutOfRange().
QString refusal(const Value &recipe);

// A figure from outside as a whole number, the fraction dropped: held within 1e15 either way (the
// general bound), so that one past every range stays past it without leaving what a long long
// holds; 0 for one that is not finite. Every figure from outside that is counted or compared as a
// whole number is made one here, never by a bare cast.
long long whole(double figure);

// The report line for a record whose figures were taken out, or empty when none was.
QString report(const QString &owner, const QStringList &keys);
// The report line for a record whose figures were read from texts that hold more than a number,
// or empty when none was.
QString readReport(const QString &owner, const QStringList &readFrom);

} // namespace FigureBounds
