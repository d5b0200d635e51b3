// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's own recipe file: an XML property list of one recipe dictionary. Files of earlier
// versions carry older key sets (keys with blanks, old mash schedules, no carbonation volumes,
// batches keeping their measurements as flat keys); the reader brings recipe and batches to the
// current layout before anything is stored. Writing is the export operation's (a plain property
// list of the recipe).
class BRWZymoraZMRFile
{
public:
    BRWZymoraZMRFile() = delete;

    // The upgraded recipe, still holding its upgraded "Batches"; null when the bytes are no ZMR
    // recipe (not a property list, no dictionary root, or without "Attenuation", "Notes" and
    // "CaCl2").
    static Value parseFileData(const QByteArray &bytes);
    // The same, with the reason for a file that is refused for its size (too many batches, or too
    // many values once its batches are brought to the current layout).
    static Value parseFileData(const QByteArray &bytes, QString *problem);
    // The same, adding to notices what the reader supplied or moved in the batches (their dates).
    static Value parseFileData(const QByteArray &bytes, QString *problem, QStringList *notices);

    // The most batches one recipe file may bring: ten years of brewing it every week. Each batch
    // gets its own two copies of the recipe, so a short file of empty batches would otherwise
    // become thousands of full recipes.
    static constexpr int kMaximumBatches = 520;
    // Why a recipe file with this many batches is refused; empty when it is not.
    static QString batchCountProblem(qsizetype batches);
    static QByteArray dataForItem(const Value &) { return QByteArray(); }
    static QByteArray dataForRecipe(const Value &) { return QByteArray(); }

    // The reader's steps, each in place.
    static void removeAllSpacesInKeysInRecipe(Value recipe);
    static void updateSchedule(Value schedule);
    static void checkVolumesForRecipe(Value recipe);
    static void createActualsBlockForExistingBatch(Value batch);
    // The dates moved up to keep the brew's order are added to movedDates.
    static Value checkAllKeysExistInBatch(
        Value batch, const Value &parentRecipe, QStringList *movedDates = nullptr);

    // One batch of a recipe file brought to the current layout and completed in place: the recipe
    // as brewed, its actuals, its dates and the rest of its keys, recalculated. index is its place
    // in the file (for a batch without a title), parent the file's recipe as it is stored, and
    // carbonation the volumes a batch's recipe lacks. Returns what the report should say of it:
    // the dates supplied and those moved up.
    // The recipe of a file as the import stores it: its keys over a new recipe's, recalculated.
    static Value recipeAsStored(const Value &file);
    static QStringList completeBatch(Value batch, int index, const Value &parent, const Value &carbonation);
};
