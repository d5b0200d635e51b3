// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWInstructionsDetailViewController.h"

#include "calculations/BatchRecalculation.h"

void BRWInstructionsDetailViewController::updateUI()
{
    if (uuid().isEmpty())
        return;
    QString html;
    if (Value batch = source().batchWithUUID(uuid()); batch.isDictionary()) {
        // As stored: looking allocates no stock and switches no hop form.
        BatchRecalculation::recalculateBatch(batch);
        html = source().renderInstructions(batch);
        if (html.isEmpty())
            return;
    }
    loadHTML(html);
}

QString BRWInstructionsDetailViewController::printableHTML()
{
    if (source().recipeForUUID(uuid()).isDictionary())
        return QString();
    if (Value batch = source().batchWithUUID(uuid()); batch.isDictionary())
        return source().renderInstructions(batch);
    return QString();
}
