// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's side of the profile rule (BRWRecipeProfileRule): a recipe or batch whose equipment
// profile is gone from the library, or was changed there since, gets a profile of its own built from
// its current values, is stored at once, and the user is told.
#include "calculations/LocalizedString.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "platform/AlertService.h"
#include "recipes/BRWRecipeProfileRule.h"

bool BRWItemEditorDetailViewController::checkProfile()
{
    return BRWRecipeProfileRule::checkProfileForRecipeOrBatch(m_item, m_isBatch);
}

Value BRWItemEditorDetailViewController::createNewSpecificProfile()
{
    return BRWRecipeProfileRule::createNewSpecificProfileForRecipeOrBatch(m_item, m_isBatch);
}

void BRWItemEditorDetailViewController::warnProfileChange()
{
    const QString word = Localized_String(m_isBatch ? QStringLiteral("batch") : QStringLiteral("recipe"));
    const QString format = Localized_String(QStringLiteral(
        "This %@ used a profile that is either no longer available or has been changed.\n\nThis %@ "
        "will now use a profile specific to this %@ and has now been saved."));
    QString message = format;
    for (int at = message.indexOf(QLatin1String("%@")); at >= 0;
         at = message.indexOf(QLatin1String("%@"), at))
        message.replace(at, 2, word);
    AlertService::show(Localized_String(QStringLiteral("Profile Changed")), message,
        { Localized_String(QStringLiteral("OK")) }, AlertService::Style::Informational);
}
