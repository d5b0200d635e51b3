// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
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
// Makes each entry below the folder by its bytes, which Qt cannot do for a name that is not UTF-8: a
// name ending in "/" a folder, any other a file holding its own name, so a test sees which file a path
// opens. Folders come before what they hold.
void makeNativeEntries(const QByteArray &folder, const QList<QByteArray> &entries);
// Removes them again (and any file named here that a test made): Qt's own removal lists a folder
// through Qt, which leaves such names out.
void removeNativeEntries(const QByteArray &folder, const QList<QByteArray> &entries);

} // namespace TestSupport
