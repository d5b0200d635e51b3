// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>
#include <QString>

#include <functional>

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
    // The pack a file holds, dates and data restored; null, with the reason, when the bytes are
    // not JSON or make more values than a file may.
    static Value parseFileData(const QByteArray &bytes, QString *error = nullptr);
    // The most items one pack installs; the rest are left out, and the import says so. A brewer's
    // whole library is a few hundred; every item installed is matched by identity against the
    // whole library and stored, so a pack of a hundred thousand would hold the program for minutes.
    static constexpr int kMaximumItemsPerPack = 5000;
    // Items stored and saved at a time, a small part of a second's work: between two portions the
    // window, Quit and SIGTERM are answered.
    static constexpr int kItemsPerPortion = 200;

    struct Installation {
        int installed = 0; // items given to the library, the first of the pack
        int inPack = 0;
        bool stopped = false; // `between` answered false
    };
    // Adds the items to the library the type names (none for an unknown type), at most
    // kMaximumItemsPerPack, in portions of kItemsPerPortion that the library saves each, without
    // an undo group. Between two portions `between` runs; the install stops when it answers false.
    static Installation installIngredients(const Value &pack, const std::function<bool()> &between);
    static void installIngredients(const Value &pack);
};
