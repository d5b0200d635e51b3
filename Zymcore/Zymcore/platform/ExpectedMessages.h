// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Qt and the web engine note on standard error what the program chose for them: the sandbox that
// it turned off (and said so itself), the OpenGL it left out so that pages are drawn in software,
// and a block of the engine's start-up settings. Those lines read like faults though nothing is
// wrong, and they bury the program's own. The program names each such line here as it makes the
// choice; a message handler in front of Qt's own drops exactly those lines and passes every other
// one on. A choice made in the environment (the user's own variables) is not the program's, so
// its lines stay; QT_LOGGING_RULES still turns the engine's settings block back on.
namespace ExpectedMessages
{

// Drops this line of Qt's default category from now on (the whole text, as Qt would print it,
// white space at either end aside).
void expect(const QString &line);
// Puts the filter in front of the message handler installed so far, once, and leaves out the
// web engine's start-up settings block ("qt.webenginecontext" at the info level).
void install();
// Whether the filter drops this line of the default category.
bool isExpected(const QString &line);

} // namespace ExpectedMessages
