// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/import/BRWRecordBounds.h"
#include "platform/Value.h"
#include "platform/ValueBounds.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// BeerXML 1, the published recipe exchange format (extension "xml"). Reading takes every RECIPE of
// every top-level RECIPES element, each into a parsed-recipe record (kilograms and litres become grams
// and millilitres; words are left for the import's mapping); writing builds one RECIPE from a recipe
// dictionary, mapping the program's words onto BeerXML's. The parser never fetches anything: no
// network, no external entities, no DTD loading. This class keeps the document and its bounds; one
// RECIPE element is BeerXMLRecipeReader's to read and BeerXMLRecipeWriter's to write.
class BRWBeerXML
{
public:
    BRWBeerXML() = delete;

    // A file holds at most this many recipes and a recipe at most this many ingredient and mash-step
    // records (all lists together); a larger one is refused with a message, before any record is
    // made. Files above kMaximumFileSize bytes are not parsed at all.
    static constexpr int kMaximumRecipesPerFile = 1000;
    static constexpr int kMaximumRecordsPerRecipe = BRWRecordBounds::kMaximumRecordsPerRecipe;
    // All the records of a file together: each costs a few kilobytes from its reading to its
    // storing (the parsed record, the mapped addition, the stored and undoable recipe), and this
    // keeps a whole file's import within 300 MB of memory. A brewer's export of a thousand recipes
    // holds some twenty thousand.
    static constexpr int kMaximumRecordsPerFile = 40'000;
    static constexpr qint64 kMaximumFileSize = 32LL * 1024 * 1024;
    // Why a file above kMaximumFileSize is refused.
    static QString fileTooLarge();
    // The elements and the character and entity references of a whole file, counted in its text
    // before it is parsed (UTF-16 text too): each is a node of the parsed tree, some 150 bytes,
    // whatever it holds, so an element stands for two of the values a file may make (its own node
    // and its text's). A full record has some fifteen to twenty-five elements, so a brewer's
    // export of a thousand recipes fits; the records bound alone would let empty elements in
    // notes build a tree of a gigabyte.
    static constexpr qint64 kMaximumElementsPerFile = 2 * ValueBounds::kMaximumValues;

    struct Reading {
        Value recipes = Value::array(); // parsed-recipe records, in file order
        QStringList problems; // why the file, or a recipe of it, could not be read
        QStringList notices; // what was left out of recipes that were read
    };
    // goesOn, when given, is asked between the portions of the work (the parse, each recipe);
    // false stops the reading, which then holds nothing.
    static Reading readFileData(const QByteArray &bytes, const std::function<bool()> &goesOn = {});
    // The first readable recipe's record, or null when the bytes hold none.
    static Value parseFileData(const QByteArray &bytes);
    // The document's bytes (UTF-8, declared so); never fails.
    static QByteArray dataForRecipe(const Value &recipe);
    static QByteArray dataForItem(const Value &recipe) { return dataForRecipe(recipe); }
};
