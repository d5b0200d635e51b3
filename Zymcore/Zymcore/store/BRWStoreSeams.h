// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// The common helpers the store layer uses (localized text, identities, the letter-pair
// similarity, the stored-dictionary repair), reached through one place.
namespace BRWStoreSeams
{
QString localizedString(const QString &key);
// A new identity: 36 characters, upper-case.
QString newUUID();
double similarity(const QString &a, const QString &b);
// Repairs a record tree in place before it is stored.
void correctForSerialization(const Value &tree);
} // namespace BRWStoreSeams
