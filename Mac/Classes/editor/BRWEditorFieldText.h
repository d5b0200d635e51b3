// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWTypedQuantity.h"

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QObject;
class Value;

// Typed text on its way into a recipe. A cell's number field hands the typed text and its
// conversion (a value transformer's convertForStorage, or the reading of whole minutes) here and
// gets back the stored text, or nothing when the text is refused: no number in it at all, a result
// that is not a finite number, or one outside the field's range. A refused entry leaves the record
// as it was; the cell shows the kept value again.
namespace BRWEditorFieldText
{

using Conversion = std::function<QString(const QString &typed)>;

// Calls commit when editing of the field ends (Return, Tab, a click elsewhere) and the user changed
// its text since the editor last showed a value there. Showing a value, refreshing the cells, a
// change of units and moving the focus through a field never store anything: the shown text is
// rounded and converted, and reading it back would change the record by merely looking at it.
void onTyped(QLineEdit *field, QObject *receiver, const std::function<void()> &commit);
// Runs commit only when the user changed the field's text since the editor last showed a value
// there; the text then counts as taken. Answers whether commit ran. A menu choice commits the
// fields of its popover through this, so that a choice never stores what a field merely shows.
bool commitIfTyped(QLineEdit *field, const std::function<void()> &commit);

// "%f" text in the C locale of the converted number, or nothing when refused: the program's one
// entrance for typed quantities (BRWTypedQuantity::stored), under the name the cells call.
std::optional<QString> storedNumber(
    const QString &typed, const Conversion &convert, double minimum, double maximum);
std::optional<QString> storedNumber(
    const QString &typed, BRWTypedQuantity::Range range, const Conversion &convert);
// A plain figure (pH, volumes of CO2, packs, ...): its own words and range only.
std::optional<QString> storedNumber(const QString &typed, const BRWTypedQuantity::Figure &figure);
// Whole minutes: the whole part of one number typed in the user's locale, as "%ld" text
// (BRWTypedQuantity::wholeMinutes).
std::optional<QString> storedMinutes(const QString &typed);
// Tells the user that the entry was not taken (the field shows the kept value again).
void refuse(QLineEdit *field);

// Puts the stored text under the key of the record: Refused (after telling the user) when there is
// none, Unchanged when the record holds it already, else Changed.
enum class Outcome { Refused, Unchanged, Changed };
Outcome apply(Value record, const QString &key, const std::optional<QString> &stored, QLineEdit *field);

} // namespace BRWEditorFieldText
