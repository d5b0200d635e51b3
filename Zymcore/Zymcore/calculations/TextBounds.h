// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QStringList>

// The longest texts a record brought from outside (a recipe file, an ingredient pack, an earlier
// version's lists, a sync peer) may hold. Every later step costs with the length of a text: name
// matching compares each name with a whole library, lists and pages lay them out, every save and
// undo step copies them. Longer texts are cut, and the reader says so in its report.
namespace TextBounds
{

// A name or title: 300 characters, several lines of any list or page.
constexpr int kMaximumNameLength = 300;
// Any other text (notes, descriptions): 256 K characters, a small book.
constexpr int kMaximumTextLength = 256 * 1024;

// Whether the key holds a name (cut at kMaximumNameLength) rather than notes.
bool isNameKey(const QString &key);

// Cuts every text of the tree in place, names to kMaximumNameLength and any other text to
// kMaximumTextLength, and returns the keys of the texts cut (each once, in the order met). The
// trees the readers give are their own, so nested containers are changed where they are.
QStringList cutLongTexts(Value tree);

// The text cut to at most length units at a character boundary, so no character is split.
QString leftOf(const QString &text, qsizetype length);

// The report line for a record whose texts were cut, or empty when none was.
QString report(const QString &owner, const QStringList &cutKeys);

} // namespace TextBounds
