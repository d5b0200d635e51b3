// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's own string table: the text shown for a key, or the key itself when the table has
// no entry (the stored wording is English).
class ShellStrings {
public:
    static QString text(const QString &key);
};
