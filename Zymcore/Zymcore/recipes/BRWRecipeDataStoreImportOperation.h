// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Operation.h"
#include "platform/Value.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// One import of a whole recipe store (the shipped example recipes, or an earlier version's
// "Recipes.plist"): every recipe with its batches and every group replaces the stored one of the
// same identity, upgraded to the current layout and given an equipment profile that matches it.
// It reports progress after each recipe, saves once, empties the undo history (the import is not
// undoable) and tells every view to reload. Entries it cannot read are skipped and counted.
// A stored recipe or batch keeps its entity, and with it its batches, pictures and groups.
// It runs on the main operation queue.
//
// An earlier version's "Recipes.plist" is read from its file a recipe at a time as it is imported
// (PropertyListRecords), so a list of any length costs the memory of one recipe beside what it
// stores; such an import saves every SavePortion recipes, so that the store's unsaved changes stay
// small too.
class BRWRecipeDataStoreImportOperation : public Operation
{
public:
    explicit BRWRecipeDataStoreImportOperation(const Value &recipeStore);
    // The store in the property-list file at path, whose "Recipes" hold that many recipes (for the
    // progress); the file has been read once within its bounds (PropertyListRecords::survey).
    BRWRecipeDataStoreImportOperation(const QString &path, qint64 recipes);

    static constexpr int SavePortion = 2000;

    void main() override;

    // A recipe (or a batch's "ModifiedRecipe") keeps its profile only when the profile is its own
    // (empty UUID) or still like the stored profile of that UUID; otherwise it gets its own.
    void checkProfileForRecipeOrBatch(Value dictionary, bool isBatch);

    void setProgressHandler(std::function<void(float)> handler) { m_progressHandler = std::move(handler); }
    void setCompletionHandler(std::function<void()> handler) { m_completionHandler = std::move(handler); }
    // Only the tests call this: the program follows the progress handler.
    float percentDone() const { return m_percentDone; }
    // Recipes, batches and groups that could not be read and were left out.
    int skippedEntries() const { return m_skipped; }
    // Recipes (each with its batches) and groups stored: what came in.
    int importedEntries() const { return m_imported; }
    // The recipes left out because they cannot be stored, each named with the reason (not counted
    // among the skipped entries).
    QStringList leftOutRecipes() const { return m_leftOut; }
    // The keys of the texts cut to their bounds in the recipes read from a file, and why a file
    // could not be read to its end (it changed since it was surveyed).
    QStringList cutTexts() const { return m_cut; }
    // The keys of the figures left at their defaults in the recipes read from a file, as no
    // numbers within their ranges.
    QStringList outOfRangeFigures() const { return m_outOfRange; }
    // The figures read from texts that hold more than a number, each with what it was read as
    // (FigureBounds::leaveOutOfRange).
    QStringList figuresReadFromText() const { return m_readFrom; }
    QString readError() const { return m_readError; }

private:
    void importRecipe(Value recipe);
    void leaveOut(const QString &title, const QString &reason);
    void importGroup(const Value &group);
    void importFromFile();
    void recipeDone(qint64 done, qint64 count);

    Value m_store;
    std::function<void(float)> m_progressHandler;
    std::function<void()> m_completionHandler;
    std::atomic<float> m_percentDone { 0 };
    std::atomic<bool> m_executing { false };
    std::atomic<bool> m_finished { false };
    int m_skipped = 0;
    int m_imported = 0;
    QStringList m_leftOut;
    QString m_path;
    qint64 m_recipesInFile = 0;
    QStringList m_cut;
    QStringList m_outOfRange;
    QStringList m_readFrom;
    QString m_readError;
};
