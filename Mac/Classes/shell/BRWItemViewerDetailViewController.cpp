// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWItemViewerDetailViewController.h"

#include "calculations/BatchRecalculation.h"
#include "calculations/RecipeRecalculation.h"
#include "kit/BRWPagePrinter.h"
#include "kit/ProgramStore.h"
#include "platform/NotificationCenter.h"

BRWItemViewerDetailViewController::BRWItemViewerDetailViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWWebViewDetailViewController(windowController, parent)
    , m_source(ItemPageSource::standard())
{
    NotificationCenter::defaultCenter().addObserver(
        this, ProgramStore::ReloadNowNotification, nullptr, [this](const Notification &) { updateUI(); });
}

BRWItemViewerDetailViewController::~BRWItemViewerDetailViewController()
{
    removeObservations();
}

void BRWItemViewerDetailViewController::removeObservations()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
    BRWWebViewDetailViewController::removeObservations();
}

void BRWItemViewerDetailViewController::setUuid(const QString &uuid)
{
    m_uuid = uuid;
    updateUI();
}

void BRWItemViewerDetailViewController::updateUI()
{
    if (m_uuid.isEmpty())
        return;
    QString html;
    if (Value recipe = m_source.recipeForUUID(m_uuid); recipe.isDictionary()) {
        RecipeRecalculation::recalculateBeerRecipe(recipe);
        html = m_source.renderRecipe(recipe);
    } else if (Value batch = m_source.batchWithUUID(m_uuid); batch.isDictionary()) {
        // The page shows the batch as stored: stock is allocated, and a hop form switched, only by
        // the brewer's own change in the editor, never by looking.
        BatchRecalculation::recalculateBatch(batch);
        html = m_source.renderBatch(batch);
    } else {
        return;
    }
    if (!html.isEmpty())
        loadHTML(html);
}

QString BRWItemViewerDetailViewController::printableHTML()
{
    if (Value recipe = m_source.recipeForUUID(m_uuid); recipe.isDictionary())
        return m_source.renderRecipe(recipe);
    if (Value batch = m_source.batchWithUUID(m_uuid); batch.isDictionary())
        return m_source.renderBatch(batch);
    return QString();
}

void BRWItemViewerDetailViewController::printContents(QObject *)
{
    BRWPagePrinter::print(printableHTML(), window());
}
