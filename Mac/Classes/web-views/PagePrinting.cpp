// SPDX-License-Identifier: GPL-3.0-or-later
#include "web-views/PagePrinting.h"

#include "kit/BRWPagePrinter.h"
#include "platform/BoundedWait.h"
#include "platform/ReadablePaths.h"
#include "platform/UserFileMode.h"
#include "web-views/BRWWebPage.h"
#include "web/WebPageContent.h"

#include <QLocale>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineView>

#include <memory>

namespace
{

// Logged when a page takes longer than its limit to load or print.
const QString kTimeLimitWarning = QStringLiteral("printing: the page did not finish within its time limit");

QPageLayout defaultLayout()
{
    const bool letter
        = QLocale().territory() == QLocale::UnitedStates || QLocale().territory() == QLocale::Canada;
    return QPageLayout(QPageSize(letter ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
}

} // namespace

QPageLayout &PagePrinting::sharedPageLayout()
{
    static QPageLayout layout = defaultLayout();
    return layout;
}

bool PagePrinting::loadAndWait(QWebEnginePage &page, const QString &html, int limitMs)
{
    BoundedWait wait(limitMs, kTimeLimitWarning);
    QObject::connect(&page, &QWebEnginePage::loadFinished, &page, [&wait](bool ok) { wait.done(ok); });
    WebPageContent content;
    content.load(&page, html);
    const bool loaded = wait.run();
    QObject::disconnect(&page, &QWebEnginePage::loadFinished, nullptr, nullptr);
    return loaded;
}

bool PagePrinting::printToPdf(const QString &html, const QString &path, int loadLimitMs, int printLimitMs)
{
    BRWWebPage page;
    if (!loadAndWait(page, html, loadLimitMs))
        return false;
    BoundedWait wait(printLimitMs, kTimeLimitWarning);
    QObject::connect(&page, &QWebEnginePage::pdfPrintingFinished, &page,
        [&wait](const QString &, bool ok) { wait.done(ok); });
    page.printToPdf(path, sharedPageLayout());
    return wait.run() && UserFileMode::apply(path);
}

bool PagePrinting::print(const QString &html, QWidget *parent)
{
    // The page is laid out off screen before the dialog, so a page that cannot load never shows it.
    auto view = std::make_unique<QWebEngineView>();
    view->setAttribute(Qt::WA_DontShowOnScreen);
    auto *page = new BRWWebPage(view.get());
    view->setPage(page);
    view->resize(600, 1800);
    if (!loadAndWait(*page, html, BRWPagePrinter::LoadTimeLimitMs))
        return false;

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(sharedPageLayout());
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    sharedPageLayout() = printer.pageLayout();

    BoundedWait wait(BRWPagePrinter::PrintTimeLimitMs, kTimeLimitWarning);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, page,
            [&wait](const QString &, bool ok) { wait.done(ok); });
        // A typed folder whose name is not UTF-8 holds U+FFFD for its bytes: the one folder that reads so.
        const QString path = ReadablePaths::choose(printer.outputFileName(), true).path;
        page->printToPdf(path, printer.pageLayout());
        return wait.run() && UserFileMode::apply(path);
    }
    QObject::connect(
        view.get(), &QWebEngineView::printFinished, view.get(), [&wait](bool ok) { wait.done(ok); });
    view->print(&printer);
    return wait.run();
}
