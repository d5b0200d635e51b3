// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWTypedQuantity.h"
#include "platform/Value.h"

#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// What the user typed or chose, told apart from what an editor showed. Editors show an item
// rounded and converted (7.26 shows as "7.3", litres as gallons), so reading the shown text back
// would change the stored value by merely looking at it. A line edit's typed text is the kit's
// (TypedFields: only the user's editing counts, taken once); the other controls remember the
// text or entry the editor itself put there, and a commit takes only what differs from it.
//
// Typed numbers go through the program's one entrance (BRWTypedQuantity) and its one reader, with
// their sign, so that "-5" is not stored as 5, and text that cannot be read whole ("- 5",
// "about 3", "5 kg" for a volume) is refused instead of stored as some other number.
namespace BRWTypedEntry
{

// Turns typed text into stored text; a null value or an empty text means the text is refused.
using Storage = std::function<Value(const QString &typed)>;

void show(QLineEdit *field, const QString &text);
void show(QPlainTextEdit *view, const QString &text);
void show(QComboBox *popUp, int index);
void show(QCheckBox *box, bool on);
// The view's text has been stored: it counts as shown from now on.
void keep(QPlainTextEdit *view);
// The control's content differs from what the editor last showed in it.
bool isEdited(const QLineEdit *field);
bool isEdited(const QPlainTextEdit *view);
bool isEdited(const QComboBox *popUp);
bool isEdited(const QCheckBox *box);
// The field's typed text, taken once (TypedFields::take): none when nothing was typed since the
// editor showed a value there or a commit took it.
std::optional<QString> take(QLineEdit *field);
// Tells the user that a typed entry was not taken (the editor shows the kept value again).
void refuse();

// A converter's stored form, or none when it refused the text (a null value or an empty text).
std::optional<QString> accepted(const Value &stored);
// The stored form of a typed quantity through the program's one entrance (BRWTypedQuantity), or
// none when it is refused: the storage refuses it, or the stored number lies outside the
// quantity's range (both ends included).
std::optional<QString> quantity(const QString &typed, const Storage &storage, BRWTypedQuantity::Range range);
// A plain figure with its own words and range, stored as "%f" text of its single-precision value.
std::optional<QString> quantity(const QString &typed, const BRWTypedQuantity::Figure &figure);

} // namespace BRWTypedEntry
