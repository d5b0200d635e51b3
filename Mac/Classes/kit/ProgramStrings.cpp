// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/ProgramStrings.h"

#include "calculations/LocalizedString.h"

QString ProgramStrings::text(const QString &key)
{
    return Localized_String(key);
}
