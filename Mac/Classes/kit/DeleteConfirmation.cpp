// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/DeleteConfirmation.h"

#include "calculations/LocalizedString.h"
#include "platform/AlertService.h"

namespace DeleteConfirmation
{

bool confirm(const QString &title, const QString &message)
{
    AlertService::Alert alert;
    alert.title = title;
    alert.message = message;
    alert.buttons
        = { Localized_String(QStringLiteral("Cancel")), Localized_String(QStringLiteral("Delete")) };
    alert.cancelButton = 0;
    return AlertService::show(alert) == 1;
}

} // namespace DeleteConfirmation
