// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "store/BRWSummary.h"

#include <QString>
#include <QStringList>

#include <vector>

class BRWGroupEntity;
class BRWRecipeEntity;
class BRWRecipeImages;

// The brewer's recipe groups and the library pseudo-group (the empty UUID: all recipes). This role
// owns which recipes a group holds, a group's name, and the date a group last changed; deleting
// recipes from the library pseudo-group hands their pictures to the picture role. Every change is
// one named undo group followed by a save; it caches nothing.
class BRWRecipeGroups
{
public:
    explicit BRWRecipeGroups(BRWRecipeImages &images);

    std::vector<BRWSummary> summariesForAllGroups();
    // Only the tests call this so far: no window, import or exchange uses it yet.
    BRWSummary summaryForLibraryGroup();
    void deleteGroupWithUUID(const QString &groupUUID);
    void updateGroup(const BRWSummary &group);
    BRWSummary createGroup();
    Value groupForUUID(const QString &groupUUID);
    // Only the tests call this so far: no window, import or exchange uses it yet.
    void restoreGroup(const Value &record);
    void removeItems(const QStringList &uuids, const QString &groupUUID);
    // How many batches removeItems would delete beyond those chosen: the batches of the recipes
    // deleted from the library (none when the recipes only leave a group).
    int batchesDeletedWith(const QStringList &uuids, const QString &groupUUID);
    // Takes a recipe out of a real group (the library pseudo-group is the library's own removal).
    void removeRecipeWithUUID(const QString &recipeUUID, const QString &groupUUID);
    // Only the tests call this: they file one recipe in a group; the program files a dropped list with
    // replaceRecipesInGroupWithUUID().
    void addRecipeWithUUID(const QString &recipeUUID, const QString &groupUUID);
    void replaceRecipesInGroupWithUUID(const QString &groupUUID, const QStringList &recipeUUIDs);

    // Puts a new recipe in the group with that UUID, if there is one, inside the caller's undo
    // group.
    void fileNewRecipe(BRWRecipeEntity *recipe, const QString &groupUUID);
    // Marks a group as changed now.
    static void touchGroup(BRWGroupEntity *group);

private:
    BRWRecipeImages &m_images;
};
