// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/PdfPageExport.h"

#include "platform/BoundedWait.h"
#include "platform/UserFileMode.h"
#include "web/WebPageContent.h"
#include "web/WebPageProfile.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <algorithm>
#include <cmath>

namespace
{

// The width, in CSS pixels, at which the recipe page is laid out before it is printed.
constexpr int kLayoutWidth = 600;
// The PDF page's margin, in points, around the laid-out page.
constexpr double kMarginPoints = 18;

double evaluate(QWebEnginePage &page, const QString &script, double fallback)
{
    BoundedWait wait(5000);
    double result = fallback;
    page.runJavaScript(script, [&](const QVariant &value) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok && std::isfinite(number) && number > 0)
            result = number;
        wait.done(true);
    });
    wait.run();
    return result;
}

} // namespace

bool PdfPageExport::printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs)
{
    // The program's one page profile: off the record, so nothing of the export stays behind, and
    // it refuses every address but the page's own content (exported pages come from the
    // program's templates; whatever they name on the network is not fetched).
    bool written = false;
    {
        QWebEnginePage page(WebPageProfile::shared());
        // The page's size is measured with a script of our own.
        page.settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        page.settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
        page.settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        page.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // Held while the page is: a page too large for a data: address is served from it.
        WebPageContent content;
        {
            BoundedWait load(loadLimitMs);
            QObject::connect(
                &page, &QWebEnginePage::loadFinished, &page, [&load](bool ok) { load.done(ok); });
            content.load(&page, html);
            if (!load.run())
                return false;
        }
        // Laid out as the recipe page is shown, 600 pixels wide (a page without a view has no
        // width of its own to lay out in), or as wide as its content needs beyond that.
        const double width = evaluate(page,
            QStringLiteral("(function() {"
                           "  var root = document.documentElement;"
                           "  root.style.width = '%1px';"
                           "  var width = Math.max(%1, Math.ceil(root.scrollWidth));"
                           "  root.style.width = width + 'px';"
                           "  return width;"
                           "})()")
                .arg(kLayoutWidth),
            kLayoutWidth);
        // The PDF page's printable width is the laid-out page's (a CSS pixel is three quarters of
        // a point), inside a narrow margin; the page is as tall as a letter page of its width, and a
        // longer recipe goes on over more pages. Content wider than four layout widths is shrunk to
        // fit rather than making a vast page.
        const double bodyWidth = std::clamp(width, double(kLayoutWidth), 4.0 * kLayoutWidth) * 0.75;
        const double pageWidth = bodyWidth + 2 * kMarginPoints;
        const QPageLayout layout(QPageSize(QSizeF(pageWidth, pageWidth * 11.0 / 8.5), QPageSize::Point),
            QPageLayout::Portrait, QMarginsF(kMarginPoints, kMarginPoints, kMarginPoints, kMarginPoints),
            QPageLayout::Point);
        BoundedWait print(printLimitMs);
        QObject::connect(&page, &QWebEnginePage::pdfPrintingFinished, &page,
            [&print](const QString &, bool ok) { print.done(ok); });
        page.printToPdf(path, layout);
        written = print.run();
    }
    return written && UserFileMode::apply(path);
}
