// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A REC record keeps a yeast's name in three fields: laboratory, product code and name. Reading
// joins them as "Laboratory Code-Name" ("Wyeast 1056-American Ale"); writing splits a name at its
// last "-" only when that join gives back exactly the same text, so every name comes back as it was
// written. "WLP001 - California Ale Yeast" would come back "WLP001-California Ale Yeast": it goes
// into the name field whole, with an empty laboratory and code.
class BRWRecYeastName
{
public:
    BRWRecYeastName() = delete;

    struct Fields {
        QString name;
        QString laboratory;
        QString code;
    };

    static QString join(const Fields &fields);
    static Fields split(const QString &name);
};
