// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/LocalizedString.h"

#include "calculations/BRWLocalization.h"

QString Localized_String(const QString &key, const QString &comment)
{
    Q_UNUSED(comment)
    return BRWLocalization::sharedInstance().localizedString(key);
}
