// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QStringList>

// The longest texts a record brought from outside (a recipe file, an ingredient pack, an earlier
// version's lists, a sync peer) may hold. Every later step costs with the length of a text: name
// matching compares each name with a whole library, lists and pages lay them out, every save and
// undo step copies them. Longer texts are cut, and the reader says so in its report. Lengths count
// characters, so a name of emoji (two UTF-16 units each) is as long as one of letters.
//
// A name from outside also loses the characters that are no part of any name: control characters
// (a NUL ends the text in some places that show it, a line break breaks a list's row) and the
// bidirectional embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069), which make a
// name read otherwise than its characters stand ("txt.exe" shown as "exe.txt"), and reach into the
// text shown after it.
namespace TextBounds
{

// A name or title: 300 characters (not UTF-16 units), several lines of any list or page.
constexpr int kMaximumNameLength = 300;
// Any other text (notes, descriptions): 256 K characters, a small book.
constexpr int kMaximumTextLength = 256 * 1024;

// Whether the key holds a name (cut at kMaximumNameLength) rather than notes.
bool isNameKey(const QString &key);

// Cuts every text of the tree in place, names to kMaximumNameLength and any other text to
// kMaximumTextLength, and returns the keys of the texts cut (each once, in the order met); names
// lose their control and bidirectional characters (see name()) without a word. The trees the
// readers give are their own, so nested containers are changed where they are.
QStringList cutLongTexts(Value tree);

// A name from outside as it may be stored and shown: its control characters taken out (a tab or a
// line break becomes a space) and its bidirectional embeddings, overrides and isolates, and cut
// to kMaximumNameLength characters. *cut, when given, says whether the length was cut.
QString name(const QString &text, bool *cut = nullptr);

// The text cut to at most length characters (a character beyond the first 65,536 takes two
// UTF-16 units, and is never split).
QString leftOf(const QString &text, qsizetype length);

// The report line for a record whose texts were cut, or empty when none was.
QString report(const QString &owner, const QStringList &cutKeys);

} // namespace TextBounds
