// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

class BRWTemplateValues;

// The brew-day instructions of a batch: summary, preparation, mash or steep, sparge, boil,
// fermentation and packaging, in one of five templates chosen by mash type and sparge method.
// Works on a deep copy of the batch's recipe, so the batch handed in never changes.
// A class of operations only, like the pages' shared tools in BRWHTML.
class BrewDayInstructions
{
public:
    BrewDayInstructions() = delete;

    // The instructions page of a batch; "" when there is no batch or recipe, or the mash type
    // names no template. The batch is never changed.
    static QString renderToHTMLBatchInstructions(const Value &batch);
    static void processAdditionFromRecipe(const Value &recipe, const QString &when, const QString &arrayKey,
        const QString &intoKey, BRWTemplateValues &values, const QString &title);
    static void processHopAdditionFromRecipe(const Value &recipe, const QString &when, const QString &intoKey,
        BRWTemplateValues &values, const QString &title);
};
