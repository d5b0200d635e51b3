// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPageLayout>
#include <QString>

class QWebEnginePage;
class QWidget;

// The web module's side of BRWPagePrinter (which gives the time limits and what each call does).
namespace PagePrinting
{

// The program's shared print information: paper and margins, no centring, fit to the width.
QPageLayout &sharedPageLayout();
bool print(const QString &html, QWidget *parent);
bool printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs);
// Loads the HTML into the page and waits for the load to finish; false on failure or time-out.
bool loadAndWait(QWebEnginePage &page, const QString &html, int limitMs);

} // namespace PagePrinting
