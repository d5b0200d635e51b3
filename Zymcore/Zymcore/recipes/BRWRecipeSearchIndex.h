// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

class StoreContext;

// The texts of every stored recipe and batch that the recipe browser searches, held in memory so
// that a search never decodes a recipe: the browser searches on every pause in typing, and with
// thousands of recipes decoding each of them takes far too long.
//
// The index follows the store: every save and every reload-now notification marks it out of
// date, and the next search brings it up to date, decoding only the recipes and batches whose
// stored data changed (and dropping those that are gone). A batch is searched through the recipe
// as that batch brewed it. Main thread only.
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

    // Whether every word is found in the recipe (or, with batch, the batch) with that UUID. An
    // unknown UUID matches no words. Brings the index up to date first when it is out of date.
    bool matches(const QString &uuid, const QStringList &words, bool batch);
    // Marks the index out of date (the store notifications do this).
    void invalidate() { m_stale = true; }
    // Brings the index up to date from the context (the main context without one).
    void refresh(StoreContext *context = nullptr);

private:
    struct Entry {
        quint64 stamp = 0; // the entity's change stamp when its texts were taken
        QString folded; // the searched texts, case-folded, one per line
    };
    void refreshEntity(StoreContext *context, const QString &entityName, QHash<QString, Entry> &entries, bool batch);

    QHash<QString, Entry> m_recipes;
    QHash<QString, Entry> m_batches;
    bool m_stale = true;
};
