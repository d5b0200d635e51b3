// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWPagePrinter.h"

#include "kit/WebViews.h"

bool BRWPagePrinter::print(const QString &html, QWidget *parent)
{
    WebViews *views = WebViews::load();
    return views && views->print(html, parent);
}

bool BRWPagePrinter::printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs)
{
    WebViews *views = WebViews::load();
    return views && views->printToPdf(html, path, loadLimitMs, printLimitMs);
}
