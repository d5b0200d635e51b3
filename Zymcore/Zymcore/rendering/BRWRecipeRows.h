// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>
#include <QStringList>

class BRWTemplateValues;

// The ingredient and mash-step rows of the recipe and batch pages: one row template per list
// ("FermentableItem", "HopItem", "OtherItem", "YeastItem", "ScheduleStep", with "-Clipboard" for
// the plain-text forms), one row per entry, and the stored words (addition times, hop forms, mash
// and step types) shown through fixed translated lists.
class BRWRecipeRows
{
public:
    BRWRecipeRows() = delete;

    enum class WordList { FermentableWhen, HopWhen, HopForm, OtherWhen, MashType, StepType };

    // The stored words of the list, in their fixed order.
    static const QStringList &words(WordList list);
    // The caption of a stored word; a word not in the list shows the list's first caption.
    static QString translate(const QString &word, WordList list);

    // Fills "FermentableItems", "HopItems", "OtherItems", "YeastItems", "ScheduleSteps" and the
    // translated "MashType" from the (recalculated, sorted) recipe. The recipe is not changed.
    static void fillRowLists(
        const Value &recipe, bool clipboard, const QString &stepCaption, BRWTemplateValues &values);

    // The row dictionaries of one kind, converted for display (exposed for tests).
    static Value fermentableRow(const Value &addition, bool clipboard);
    static Value hopRow(const Value &addition, bool clipboard);
    static Value otherRow(const Value &addition, bool clipboard);
    static Value yeastRow(const Value &addition, bool clipboard);
    static Value stepRow(const Value &step, const QString &stepCaption, bool clipboard);
};
