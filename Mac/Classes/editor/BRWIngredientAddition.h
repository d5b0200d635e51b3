// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>
#include <QStringList>

// What an ingredient addition of a recipe is made of, shared by the ingredient cell, the addition
// popover and the quick editors: the stored vocabularies ("When", "Form", "YeastAmountType"), the
// keys a new addition starts with, the merge of a newly chosen library item, and the texts of
// amounts and costs. Stored words stay English; menus show the localized word at the same index.
namespace BRWIngredientAddition
{

const QStringList &fermentableTimes();
const QStringList &otherTimes();
const QStringList &hopTimes();
const QStringList &hopForms();
const QStringList &yeastAmountTypes();
// The stored "When" words of a list key, or the yeast amount types for "YeastIngredients".
const QStringList &whensForKey(const QString &listKey);
// The localized word of a vocabulary entry at the index of value (the first entry when absent).
QString localizedEntry(const QStringList &words, const QString &value, const QString &listKey = QString());
// The "Minutes" a hop time stores: the recipe's "BoilDuration" for the first three, else the
// minutes before the end of the boil (0 from "At turn off" on).
QString minutesForHopTime(int index, const Value &recipe);
// The hop form a new addition takes from the "HopForm" default (the first one outside 0...3).
QString defaultHopForm();
// The name key of a list: "Ingredient", "Variety" (hops) or "Name" (yeasts).
QString nameKeyForList(const QString &listKey);

// A new addition for the list, copied from the library item it repeats (the last addition's, else
// the library's first; the first yeast after the no-yeast placeholder), or a null value when there
// is no item to copy.
Value newAddition(const QString &listKey, const Value &recipe);
// The new addition's keys written onto a fresh copy of a library item.
Value additionFromLibraryItem(const QString &listKey, const Value &libraryItem, const Value &recipe);
// Every key of the chosen library item replaces the addition's; the addition keeps its own others.
void mergeLibraryItem(Value addition, const Value &libraryItem);

// "1 pack" or "%ld packs" of the whole number of packs.
QString packText(long packs);
// Cost of the stock drawn, in hundredths: sum of "Amount" x "Cost" over "Batches".
double costInHundredths(const Value &addition);
// The cost in the locale's currency, or empty below one whole hundredth.
QString costText(const Value &addition);
// The amount as the list shows it (weights, a slurry's volume, packs).
QString amountText(const QString &listKey, const Value &addition);

} // namespace BRWIngredientAddition
