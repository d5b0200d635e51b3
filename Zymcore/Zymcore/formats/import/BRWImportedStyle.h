// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// The style a recipe file names, found in the program's guidelines. Files name a style by its own
// name ("American IPA") and often give the words of its category beside it ("India Pale Ale"),
// which are no part of the name: matched together, the category words win and pick the wrong
// style. So the name is looked up alone. First the style of exactly that name in any of the
// guidelines (case, "ß" against "ss" and accents not counting: "Weizen/Weißbier" is
// "Weizen/Weissbier"), those to search first before the others, and among styles of that name in
// several guidelines the one of the category code the file gives ("16A"); then, in the guidelines
// to search, the style with the same words, then one whose words all
// stand in the other's (the index's close-match rule), then the nearest by letter pairs when it is
// near enough (a misspelt name). A name that finds nothing so (a style of another guideline, or in
// another language: "Australian-Style Pale Ale", "Blanche") finds no style: a wrong one would put
// its ranges on the recipe's page. The search runs in the guidelines the file names (STYLE_GUIDE)
// when they can be told, else in the user's preferred ones.
class BRWImportedStyle
{
public:
    BRWImportedStyle() = delete;

    struct Found {
        Value style; // null when there are no guidelines to search, or nothing matches closely
        int guidelines = 0;
        bool unmatched = false; // the guidelines hold no style close to the name
    };

    // parsed: a parsed recipe record, with the style as its file names it (BRWParsedRecipeKeys).
    static Found find(const Value &parsed);
    // The guideline set a file's STYLE_GUIDE text names, or fallback when it names none the program
    // has (the nearest set stands for the editions between).
    static int guidelinesNamed(const QString &guide, int fallback);
    // A style name as exact names are compared: case folded, "ß" as "ss", accents dropped, runs of
    // white space as one blank.
    static QString folded(const QString &name);

    // A name's nearest style by letter pairs must score at least this (of 1) to count as found.
    // Misspellings score above it ("Weisbier" and "Weissbier" 0.93); names that only share words
    // below ("Australian-Style Pale Ale" and "Australian Sparkling Ale" 0.62).
    static constexpr double kNearEnough = 0.7;
};
