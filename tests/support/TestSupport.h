// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace TestSupport
{

// The temporary folder that stands in for the user's home for this test run.
QString homeFolder();
// A file under tests/data.
QString dataFile(const QString &relativePath);
// Spins the event loop until the predicate holds or the time is up; true when it held.
bool waitFor(const std::function<bool()> &predicate, int timeoutMs = 5000);
// Shows the window and makes it the active one, as a click on it would (shortcuts go to the
// active window); true once it is.
bool activate(QWidget *window);

} // namespace TestSupport
