// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class StoreContext;

// The texts of every stored recipe and batch that the recipe browser searches, held in memory so
// that a search never decodes a recipe: the browser searches on every pause in typing, and with
// tens of thousands of recipes decoding them takes seconds.
//
// The index is built once, in the background: a read-only context reads and decodes every recipe
// and batch on a thread of the pool and hands the texts over to the main thread in portions, so
// the window never waits for it. Until an item's texts have come in it is matched by its listed
// name alone; a browser that searches while the index grows asks again when more has come in
// (GrewNotification). Each save's change set keeps the index current: the texts of an item a save
// wrote are taken again from the main context when it is next matched (one item decodes quickly),
// an item the save deleted is dropped. A reload of the whole store builds the index again. Main
// thread only (but for the build's own thread).
class BRWRecipeSearchIndex
{
public:
    static BRWRecipeSearchIndex &sharedInstance();
    BRWRecipeSearchIndex();
    ~BRWRecipeSearchIndex();
    BRWRecipeSearchIndex(const BRWRecipeSearchIndex &) = delete;
    BRWRecipeSearchIndex &operator=(const BRWRecipeSearchIndex &) = delete;

    // The searched texts of a recipe dictionary: its title, the name of its style, mash type,
    // acid, notes, mash schedule name and the names of its ingredients.
    static QStringList searchableTexts(const Value &recipe);
    // The words of a typed term (split at spaces, empty words skipped), ready for matches().
    static QStringList wordsOfTerm(const QString &term);
    // Every word is found, ignoring case, in at least one of the texts.
    static bool textsContainWords(const QStringList &texts, const QStringList &words);

    // Whether every word is found in the recipe (or, with batch, the batch) with that UUID; one
    // whose texts have not come in yet is matched by its listed name. Starts the build when it has
    // not started.
    bool matches(const QString &uuid, const QString &name, const QStringList &words, bool batch);
    // The index as it is now, for matching on another thread: the texts of every recipe (or, with
    // batch, batch) that has come in, those written by a save taken again first. Starts the build
    // when it has not started.
    struct Snapshot {
        QHash<QString, QString> texts;
        bool complete = false;
        // As matches(), on any thread.
        bool matches(const QString &uuid, const QString &name, const QStringList &words) const;
    };
    Snapshot snapshot(bool batch);
    // Starts building in the background (once; again after a reload of the store).
    void startBuilding();
    bool isComplete() const { return m_complete; }
    // Builds the whole index now, on this thread (benchmarks and tests); the main context's
    // unsaved state is not seen.
    void buildNow();
    // Follows one save: the UUIDs of CoreDataModelDidSaveNotification's user info. Saying the
    // same save twice does no harm.
    void noteSavedChanges(const Value &changes);
    // Forgets everything; the next match starts building again.
    void invalidate();
    // Posted (with the index as sender) whenever a portion of the build has come in.
    static const QString GrewNotification; // "BRWRecipeSearchIndexGrewNotification"

    struct Portion; // a portion of the build's texts, handed over to the main thread

private:
    struct Build;
    void takePortion(const std::shared_ptr<Build> &build, Portion &portion);
    // Takes again the texts of an item a save wrote since they were read.
    void refresh(const QString &uuid, bool batch);

    QHash<QString, QString> m_recipes; // case-folded texts, one per line
    QHash<QString, QString> m_batches;
    // Written since the build read the store: taken again from the main context when matched.
    QSet<QString> m_changedRecipes;
    QSet<QString> m_changedBatches;
    QSet<QString> m_deleted; // deleted since the build started: what it read of them is dropped
    std::shared_ptr<Build> m_build;
    bool m_complete = false;
};
