// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The files an export run could not write, each with the reason, and those it wrote without part of
// their recipe, told to the user in one alert when the main operation queue has run empty (an export of 29
// recipes into a folder that cannot be written gives one alert, not 29).
class BRWExportFailureReport
{
public:
    // Notes one file (or folder) and why; the alert follows when the queue is empty.
    static void add(const QString &path, const QString &reason);
    // Notes a file that was written without something its format has no place for; told in the same
    // alert, after the files that could not be written.
    static void addNote(const QString &path, const QString &note);
    // Shows the alert now when anything is noted (tests, and the end of a run).
    static void flush();
    // Only the tests call this: they read what a run noted before it is shown.
    static QStringList pending();

private:
    // Shows the alert once the queue has run empty (at once outside a queue).
    static void flushWhenDone();
};
