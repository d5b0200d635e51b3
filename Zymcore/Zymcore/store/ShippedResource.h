// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// The property-list resources that ship with the program: the library lists and the style
// guideline sets. A list that is missing or cannot be read is logged once per attempt and answered
// as null, so the caller can skip it and try again at the next launch.
class ShippedResource
{
public:
    // The root dictionary of the resource "<name>.plist"; null when it is missing, unreadable or
    // not a dictionary.
    static Value readDictionary(const QString &name);
    // A hash of the resource's bytes, the same in every run; empty when it is missing or unreadable.
    static QString fingerprint(const QString &name);

    // Where the lists are looked for; tests point it at a folder of their own (an empty text
    // restores the normal search).
    static void setSearchFolderForTesting(const QString &folder);
};
