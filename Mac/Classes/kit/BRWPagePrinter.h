// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// Prints a rendered page: the HTML is laid out by an off-screen page at the paper's width (so a
// long recipe runs over several pages at full width, backgrounds included), then goes to the
// printer chosen in the print dialog, or to a PDF file. Every wait has a time limit, so a page that
// never finishes loading cannot hang the program; the call then reports failure. The printing is
// the web module's (WebViews), loaded at the first print.
class BRWPagePrinter
{
public:
    static constexpr int LoadTimeLimitMs = 20000;
    static constexpr int PrintTimeLimitMs = 120000;

    // Shows the print dialog over parent and prints the page; false when it was cancelled, or the
    // page did not load or print within the time limits.
    static bool print(const QString &html, QWidget *parent);
    // Writes the page as a PDF file; false when it did not load or print within the time limits.
    static bool printToPdf(const QString &html, const QString &path, int loadLimitMs = LoadTimeLimitMs,
        int printLimitMs = PrintTimeLimitMs);
};
