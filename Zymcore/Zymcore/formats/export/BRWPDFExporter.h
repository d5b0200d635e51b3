// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Lays an HTML page out off screen (600 by 1800 to begin with, then the size the page's body
// reports) and prints it to a PDF file, fitted to the page width, backgrounds included. Loading
// and printing each have a time limit, so a page that never finishes cannot hold the queue; the
// page may load nothing from the network.
class BRWPDFExporter
{
public:
    static constexpr int kLoadTimeLimitMs = 30000;
    static constexpr int kPrintTimeLimitMs = 60000;

    // True when the file was written.
    static bool printToPdf(const QString &html, const QString &path, int loadLimitMs = kLoadTimeLimitMs,
        int printLimitMs = kPrintTimeLimitMs);
};
