// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's texts looked up in the application's string table: the text for the user's
// language, or the key itself (the English text) when the table has none.
class ProgramStrings
{
public:
    static QString text(const QString &key);
};
