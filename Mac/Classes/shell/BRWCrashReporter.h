// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Writes a report (signal, time, version, backtrace) into the "Crash Reports" folder beside the
// store when the program dies of a fatal signal, then lets the signal take its course. Reports stay
// on this computer: nothing is sent anywhere, and usage metrics are never collected.
class BRWCrashReporter
{
public:
    static BRWCrashReporter &sharedReporter();

    // Accepted for completeness and kept off: there is nothing that would collect them.
    void setUsageMetricsEnabled(bool) { m_metrics = false; }
    bool usageMetricsEnabled() const { return m_metrics; }
    void configure(const QString &applicationIdentifier);
    // The folder that receives reports (made when the first report is written).
    void setReportsFolder(const QString &folder);
    // Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT; false when the folder
    // is not set or too long.
    bool start();

    // Writes one report for the signal to the file descriptor; uses only calls that are safe inside
    // a signal handler.
    static void writeReport(int fd, int signal, long long secondsSince1970);

private:
    BRWCrashReporter() = default;

    QString m_folder;
    QString m_identifier;
    bool m_metrics = false;
};
