// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QString>

// The recipe browser's selected items, in the list's order, and the set they are listed in: all
// that the browser's actions need to know of its list.
struct RecipeBrowserSelection {
    struct Item {
        // A recipe row's "UUID" or a batch row's uuid.
        QString uuid;
        // A batch row, or any row of the all-batches set.
        bool isBatch = false;
        // The UUID of the top-level row: a batch row's recipe, otherwise the item's own.
        QString topRowUUID;
    };
    QList<Item> items;
    // The set shown: the empty text for all recipes, "ALLBATCHES" for every batch, otherwise a
    // recipe group's UUID.
    QString groupUUID;
    bool isAllBatches = false;

    // The group a change of the items is made in: none for the all-batches set, whose rows are
    // batches of every recipe.
    QString groupOfChanges() const { return isAllBatches ? QString() : groupUUID; }
};
