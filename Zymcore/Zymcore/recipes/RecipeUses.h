// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Which stored recipes and batches use library items that are about to be deleted. Asked before
// such items go, since those recipes then show something else; it reads the store and changes
// nothing.
class RecipeUses
{
public:
    // How many stored recipes (batches not counted) name one of the library items with these
    // UUIDs: a water as their base or target water, or a profile as their equipment profile.
    static int recipesUsingWaters(const QStringList &waterUUIDs);
    static int recipesUsingProfiles(const QStringList &profileUUIDs);
    // How many stored batches brew with one of these waters: their brew-day pages then show none.
    static int batchesUsingWaters(const QStringList &waterUUIDs);

private:
    // The UUIDs of the stored records of the entity (recipes or batches) that uses finds naming uuid.
    static QSet<QString> recordsUsing(
        const QString &entity, const QString &uuid, const std::function<bool(const Value &record)> &uses);
};
