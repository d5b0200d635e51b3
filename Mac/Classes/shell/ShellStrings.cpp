// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ShellStrings.h"

// The framework's Localized_String reads the same table; until it is part of the build the keys
// are shown as they stand, which is the English text.
QString ShellStrings::text(const QString &key)
{
    return key;
}
