// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWSuggestDetailViewController.h"

#include "calculations/LocalizedString.h"
#include "kit/BRWBusyController.h"
#include "kit/BRWPagePrinter.h"
#include "platform/FreedMemory.h"
#include "platform/NotificationCenter.h"
#include "rendering/BRWSuggestABeerGenerator.h"
#include "store/BRWCoreDataModel.h"

#include <QPointer>

BRWSuggestDetailViewController::BRWSuggestDetailViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWWebViewDetailViewController(windowController, parent)
{
    awakeFromNib();
}

BRWSuggestDetailViewController::~BRWSuggestDetailViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The run's callbacks die with its generator, so the busy window is closed here.
    m_generator.reset();
    BRWBusyController::sharedController().stopBusy();
    FreedMemory::giveBack();
}

void BRWSuggestDetailViewController::awakeFromNib()
{
    NotificationCenter::defaultCenter().addObserver(
        this, CoreDataModelReloadNowNotification, nullptr, [this](const Notification &) { reload(); });
    reload();
    // The page always shows its report: its web view is made while the report is worked out on
    // the pool, not after, when the brewer waits for it.
    prepareWebView();
}

void BRWSuggestDetailViewController::reload()
{
    BRWBusyController &busy = BRWBusyController::sharedController();
    busy.startBusy(Localized_String(QStringLiteral("Processing Recipes...")), QString());
    busy.setIndicatorDeterminate(true);
    busy.setProgress(0.0);

    // Held here as well for the length of the call: starting a run can open the store, whose
    // reload notification starts a newer run and lets this generator go.
    const std::shared_ptr<BRWSuggestABeerGenerator> generator = BRWSuggestABeerGenerator::create();
    m_generator = generator;
    QPointer<BRWSuggestDetailViewController> page(this);
    generator->generateWithProgressHandler(
        [](float fraction) { BRWBusyController::sharedController().setProgress(fraction * 100.0); },
        [page](const QString &html) {
            if (page) {
                page->loadHTML(html);
                emit page->reportShown();
            }
            BRWBusyController::sharedController().stopBusy();
            FreedMemory::giveBack();
        });
}

void BRWSuggestDetailViewController::printContents(QObject *)
{
    // The shared page layout prints without centring, scaled to the paper's width, backgrounds
    // included.
    BRWPagePrinter::print(loadedHTML(), this);
}
