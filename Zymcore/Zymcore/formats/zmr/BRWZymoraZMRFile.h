// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>

// The program's own recipe file: an XML property list of one recipe dictionary. Files of earlier
// versions carry older key sets (keys with blanks, old mash schedules, no carbonation volumes,
// batches keeping their measurements as flat keys); the reader brings recipe and batches to the
// current layout before anything is stored. Writing is the export operation's (a plain property
// list of the recipe).
class BRWZymoraZMRFile {
public:
    BRWZymoraZMRFile() = delete;

    // The upgraded recipe, still holding its upgraded "Batches"; null when the bytes are no ZMR
    // recipe (not a property list, no dictionary root, or without "Attenuation", "Notes" and
    // "CaCl2").
    static Value parseFileData(const QByteArray &bytes);
    static QByteArray dataForItem(const Value &) { return QByteArray(); }
    static QByteArray dataForRecipe(const Value &) { return QByteArray(); }

    // The reader's steps, each in place.
    static void removeAllSpacesInKeysInRecipe(Value recipe);
    static void updateSchedule(Value schedule);
    static void checkVolumesForRecipe(Value recipe);
    static void createActualsBlockForExistingBatch(Value batch);
    static Value checkAllKeysExistInBatch(Value batch, const Value &parentRecipe);
};
