// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>

// The ingredient pack: items of one ingredient library carried between copies of the program as
// pretty-printed JSON {"IngredientType": "Fermentable" | "Hop" | "Yeast" | "Other",
// "Ingredients": [item dictionaries]}. Items keep their "UUID", so installing a pack replaces the
// items it already knows and adds the rest.
class BRWIngFile
{
public:
    BRWIngFile() = delete;

    // The pack of the items, its kind decided by the first item; the empty dictionary for none.
    static Value packageIngredients(const Value &items);
    // The file bytes of a pack.
    static QByteArray dataForItem(const Value &pack);
    // The pack a file holds, dates and data restored; null when the bytes are not JSON.
    static Value parseFileData(const QByteArray &bytes);
    // Adds the items to the library the type names (none for an unknown type); the library saves
    // once, without an undo group.
    static void installIngredients(const Value &pack);
};
