// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "recipes/BRWRecipeListing.h"
#include "recipes/BRWSearchTexts.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class StoreContext;

// The texts of every stored recipe and batch that the recipe browser searches, held in memory so
// that a search never decodes a recipe: the browser searches on every pause in typing, and with
// tens of thousands of recipes decoding them takes seconds.
//
// The texts of each kind (recipes, batches) are built once, in the background, when a search first
// needs them: one read-only pass over the stored items, decoded on the pool's threads (a recipe
// whose texts an earlier run kept beside the store, BRWRecipeSearchTextsFile, or kept there ahead
// once an import ended, BRWRecipeSearchTextsAhead, is not decoded but found there by its archive's
// digest), packed (BRWSearchTexts) and handed to the main thread
// whole, after which CompletedNotification is posted. Until then an item is matched by its listed
// name alone; the browser waits for the whole index instead. Each save's change set keeps the index
// current: the texts of an item a save wrote are taken again from the main context when it is next
// matched (one item decodes quickly), an item the save deleted is dropped. A reload of the whole
// store builds the index again. Main thread only (but for the build's own threads and a Snapshot).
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

    // What a save wrote since the build read the store: texts taken again, and items gone.
    struct Written {
        QHash<QString, QByteArray> texts;
        QSet<QString> deleted;
    };
    // The index as it is now, for matching on another thread: the texts of every recipe (or, with
    // batch, batch), those written by a save taken again first. Starts the build when it has not
    // started.
    struct Snapshot {
        std::shared_ptr<const BRWSearchTexts> built;
        Written written;
        bool complete = false;
        // As matches(), on any thread.
        bool matches(const QString &uuid, const QString &name, const QStringList &words) const;
        // The places of the items that every word is found in.
        std::vector<int> matchingPlaces(
            const std::vector<BRWRecipeListing::Entry> &items, const QStringList &words) const;

    private:
        bool matchesEncoded(const QString &uuid, const QString &name, const QStringList &words,
            const BRWSearchTexts::Words &encoded) const;
    };
    Snapshot snapshot(bool batch);
    // Starts building the texts of recipes (or, with batch, batches) in the background (once; again
    // after a reload of the store).
    void startBuilding(bool batch);
    bool isComplete(bool batch = false) const { return kind(batch).complete; }
    // Adds to the file beside the store (BRWRecipeSearchTextsFile) the texts of the stored recipes
    // it lacks, when it lacks at least fewestMissing, decoding their archives a portion at a time
    // on the pool's threads and writing each portion's texts as it comes, so that the run holds
    // one portion's and not every recipe's; whether the file was replaced. Once `cancelled` is
    // set the run stops at its next recipe and the file stands as it was. Off the main thread, on
    // a read-only context of the calling thread, which writes the file.
    static bool keepTextsAhead(
        StoreContext &context, qint64 fewestMissing, const std::atomic<bool> &cancelled);
    // Builds the whole index (both kinds) and waits for it, serving events meanwhile (benchmarks
    // and tests); the main context's unsaved state is not seen.
    void buildNow();
    // Follows one save: the UUIDs of CoreDataModelDidSaveNotification's user info. Saying the
    // same save twice does no harm.
    void noteSavedChanges(const Value &changes);
    // Forgets everything; the next match starts building again.
    void invalidate();
    // Posted (with the index as sender) when the texts of a kind have all come in.
    static const QString CompletedNotification; // "BRWRecipeSearchIndexCompletedNotification"

private:
    struct Build;
    struct Kind {
        std::shared_ptr<const BRWSearchTexts> built; // null until the build has come in
        Written written;
        QSet<QString> changed; // written by a save, texts to be taken again when next matched
        std::shared_ptr<Build> build;
        bool complete = false;
    };
    Kind &kind(bool batch) { return m_kinds[batch ? 1 : 0]; }
    const Kind &kind(bool batch) const { return m_kinds[batch ? 1 : 0]; }
    void takeBuilt(
        bool batch, const std::shared_ptr<Build> &build, std::shared_ptr<const BRWSearchTexts> texts);
    // Takes again the texts of an item a save wrote since they were read.
    void refresh(const QString &uuid, bool batch);

    Kind m_kinds[2];
};
