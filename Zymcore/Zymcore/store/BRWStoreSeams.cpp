// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWStoreSeams.h"

#include "calculations/LocalizedString.h"
#include "calculations/NSDictionaryExtensions.h"
#include "calculations/NSStringExtensions.h"

// Forwards each call to a calculations helper and keeps no state here, so callers in the store
// need only this one header.
QString BRWStoreSeams::localizedString(const QString &key)
{
    return Localized_String(key);
}

QString BRWStoreSeams::newUUID()
{
    return NSStringExtensions::uuid();
}

double BRWStoreSeams::similarity(const QString &a, const QString &b)
{
    return NSStringExtensions::similarityWithString(a, b);
}

// The reference is const, yet the caller's own tree is what gets repaired.
void BRWStoreSeams::correctForSerialization(const Value &tree)
{
    NSDictionaryExtensions::correctForSerialization(tree);
}
