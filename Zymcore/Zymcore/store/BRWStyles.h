// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QHash>
#include <QMutex>
#include <QString>

// The user default naming the preferred style guideline set (0 "BJCP 2008", 1 "BJCP 2015").
extern const QString BRWPreferredStyleGuidelinesKey;

// The beer style guidelines a recipe is compared with. Two sets ship as resources and are read the
// first time each is needed, then kept for the process. Style records are dictionaries of text
// ("UUID", "Name", "Category", "Type", the ranges); the ones handed out are the loaded records
// themselves. Safe to call from any thread.
class BRWStyles
{
public:
    // The answer of a closest-name search over a null array.
    static constexpr long long NotFound = 0x7fffffffffffffffLL;

    static BRWStyles &sharedInstance();

    static int userPreferredStyleGuidelines();
    static QString titleForStyleGuidelines(int guidelines);
    static Value allTitlesForStyleGuidelines();
    // "<Category> - <Name>", or the name alone for a style without a category.
    static QString fullNameForStyle(const Value &style);
    // The record standing for no style chosen; a new one at each call.
    static Value noChosenStyle();
    // Letter-pair scoring of each element's value under the key (the element itself without a
    // key); an exact equal name beats every near one, the first of equals wins. -1 for an empty
    // array, NotFound for a null one.
    static long long indexOfMostSimilarObjectToString(
        const QString &text, const Value &array, const QString &key);

    BRWStyles() = default;

    void loadIfNecessaryForGuidelines(int guidelines);
    Value styleWithName(const QString &name, int guidelines);
    Value styleWithUUID(const QString &uuid, int guidelines);
    // The set's styles by "UUID", for looking many up: each UUID finds the style styleWithUUID
    // finds (the first of that UUID).
    QHash<QString, Value> stylesByUUID(int guidelines);
    // The set's styles in category order: the category's number, then the rest of the code, then
    // the name without regard to case.
    Value allStylesInGuidelines(int guidelines);
    // Only the tests call this so far: no window, import or exchange uses it yet.
    Value allStyleNamesInGuidelines(int guidelines);
    Value styleWithNameMostSimilarToString(const QString &text, int guidelines);

    // The loaded sets: set index (as a number) to its array of style records.
    Value data() const;
    void setData(const Value &data);

private:
    Value stylesOf(int guidelines);

    mutable QMutex m_mutex;
    Value m_data = Value::dictionary();
};
