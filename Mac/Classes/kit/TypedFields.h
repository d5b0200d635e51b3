// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QObject;

// What the brewer typed into a line edit, told apart from what the program showed there. Every
// number field of the program (the editors' cells and popovers, the library, inventory and order
// editors, the calculators, the preferences) shows its value rounded and converted ("151 ˚F" for
// 66.11 ˚C, "0.0 qts"), so reading the shown text back would change the value by merely looking
// at it. A field's commit can run more than once for one entry: Tab ends the editing and the focus
// leaving the field ends it again, Return and then a click elsewhere likewise, and a page that
// commits its fields before a menu opens or it closes runs them once more. So a commit never reads
// the field's text itself: it takes the typed text here, once.
//
// What counts as typed is the line edit's own modified flag: only the brewer's editing sets it, and
// any text the program puts in the field (setText, a refresh, a change of units) clears it.
namespace TypedFields
{

// Puts the program's text in the field: shown, never taken as typed.
void show(QLineEdit *field, const QString &text);
// The brewer changed the field's text since the program last put text there, and it has not been
// taken since.
bool isTyped(const QLineEdit *field);
// The typed text, taken once: from now on the field counts as showing it, so that the next end of
// editing takes nothing until the brewer types again. None when nothing was typed.
std::optional<QString> take(QLineEdit *field);
// Runs commit with the typed text when editing of the field ends (Return, Tab, a click elsewhere)
// and something was typed since the program last showed a value or the last commit took it.
void onTyped(QLineEdit *field, QObject *receiver, const std::function<void(const QString &typed)> &commit);
// Tells the brewer that what was typed was not taken (the field shows the kept value again): a
// beep, counted so that a check can see a refusal that leaves nothing else behind.
void refuse();
int refusalCount();

} // namespace TypedFields
