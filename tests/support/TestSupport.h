// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace TestSupport {

// The temporary folder that stands in for the user's home for this test run.
QString homeFolder();
// A file under tests/data.
QString dataFile(const QString &relativePath);
// Spins the event loop until the predicate holds or the time is up; true when it held.
bool waitFor(const std::function<bool()> &predicate, int timeoutMs = 5000);

} // namespace TestSupport
