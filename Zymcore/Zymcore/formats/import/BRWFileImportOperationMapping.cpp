// SPDX-License-Identifier: GPL-3.0-or-later
// The mapping of a parsed BeerXML or REC record onto a new recipe: recipe values taken over as they
// stand, the file's words brought to the program's vocabulary, ingredients replaced by the closest
// library items, the style chosen by name and the mash steps filed as text in the notes.
#include "formats/import/BRWFileImportOperation.h"

#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "formats/import/BRWImportVocabulary.h"
#include "platform/NumberText.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWCachingModel.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWMashSchedules.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWStyles.h"
#include "store/BRWYeasts.h"

#include <cmath>
#include <cstdlib>

using NSStringExtensions::containsSubstring;

namespace {

QString text(const Value &record, const char *key)
{
    return record[QString::fromLatin1(key)].toString();
}

bool has(const Value &record, const char *key)
{
    return !record[QString::fromLatin1(key)].isNull();
}

// The closest entry of a fixed list.
QString closest(const QString &word, const QStringList &list)
{
    const long long index = BRWFileImportOperation::indexOfMostSimilarObjectToString(word, Value::arrayFrom(list));
    return index >= 0 && index < list.size() ? list[int(index)] : list.first();
}

QString originPrefix(const Value &entry)
{
    if (!has(entry, "ORIGIN"))
        return QString();
    const QString origin = text(entry, "ORIGIN");
    QString prefix = origin + QLatin1Char(' ');
    for (const auto &[word, replacement] : {std::pair{"America", "US "}, std::pair{"U.S.", "US "},
                                            std::pair{"Britain", "UK "}, std::pair{"England", "UK "},
                                            std::pair{"British", "UK "}}) {
        if (containsSubstring(origin, QString::fromLatin1(word)))
            prefix = QString::fromLatin1(replacement);
    }
    return prefix;
}

// A mutable copy of the closest library item, or null when the library has none.
Value closestItem(BRWCachingModel &library, const QString &name, const Value &keys = Value())
{
    const Value item = library.ingredientWithNameMostSimilarToString(name, keys);
    return item.isDictionary() ? item.mutableCopy() : Value();
}

void setOrRemove(Value addition, const char *key, const Value &entry, const char *entryKey)
{
    if (has(entry, entryKey))
        addition.set(QString::fromLatin1(key), text(entry, entryKey));
    else
        addition.remove(QString::fromLatin1(key));
}

QString conditioning(const Value &record)
{
    if (!has(record, "AGE"))
        return QStringLiteral("Matured for 4 weeks");
    const long weeks = std::lround(NumberText::toDouble(text(record, "AGE")) / 7.0);
    QString period;
    if (weeks > 14)
        period = QStringLiteral("%1 months").arg(std::lround(double(weeks) / 4.1));
    else
        period = QStringLiteral("%1 weeks").arg(weeks);
    if (has(record, "AGE_TEMP") && NumberText::toDouble(text(record, "AGE_TEMP")) < 8.0)
        return QStringLiteral("Lagered for ") + period;
    return QStringLiteral("Matured for ") + period;
}

Value fermentableAddition(const Value &entry)
{
    QString name = text(entry, "NAME");
    const QString origin = text(entry, "ORIGIN");
    if (has(entry, "NAME")) {
        if (containsSubstring(origin, QStringLiteral("America")) && containsSubstring(name, QStringLiteral("crystal")))
            name.replace(QStringLiteral("crystal"), QStringLiteral("Caramel"), Qt::CaseInsensitive);
        else if (containsSubstring(name, QStringLiteral("corn sugar")))
            name.replace(QStringLiteral("corn sugar"), QStringLiteral("Corn Sugar/Dextrose"), Qt::CaseInsensitive);
        else if (containsSubstring(name, QStringLiteral("maris otter")))
            name.replace(QStringLiteral("maris otter"), QStringLiteral("Pale Malt"), Qt::CaseInsensitive);
    }
    name = originPrefix(entry) + name;
    const QString type = text(entry, "TYPE");
    if (containsSubstring(type, QStringLiteral("Extract")))
        name = QStringLiteral("Extract - ") + name;
    if (containsSubstring(type, QStringLiteral("Sugar")))
        name = QStringLiteral("Sugar - ") + name;

    Value addition = closestItem(BRWFermentables::sharedInstance(), name);
    if (addition.isNull())
        return addition;
    const bool grain = containsSubstring(type, QStringLiteral("Grain")) || containsSubstring(type, QStringLiteral("Adjunct"));
    addition.set(QStringLiteral("IsGrain"), grain ? "1" : "0");
    addition.set(QStringLiteral("MustBeMashed"), grain ? "1" : "0");
    addition.set(QStringLiteral("When"), grain ? "In Mash/Steeped" : "Start Of Boil");
    setOrRemove(addition, "Amount", entry, "AMOUNT");
    setOrRemove(addition, "Extract", entry, "YIELD");
    setOrRemove(addition, "Color", entry, "COLOR");
    addition.set(QStringLiteral("Moisture"), has(entry, "MOISTURE") ? text(entry, "MOISTURE") : QStringLiteral("4.0"));
    return addition;
}

// The hop-time row of an entry: by name for uses other than the boil, by nearest minutes for it.
int hopTimeRow(const Value &entry, int boil)
{
    using BRWImportVocabulary::kHopTimes;
    const QString use = text(entry, "USE");
    if (!containsSubstring(use, QStringLiteral("Boil"))) {
        QString word;
        if (containsSubstring(use, QStringLiteral("Dry Hop")))
            word = QStringLiteral("Dry-Hopped");
        if (containsSubstring(use, QStringLiteral("First Wort")))
            word = QStringLiteral("First Wort Hopped");
        if (containsSubstring(use, QStringLiteral("Aroma")))
            word = QStringLiteral("At turn off");
        if (containsSubstring(use, QStringLiteral("Mash")))
            word = QStringLiteral("In Mash");
        QStringList whens;
        for (const auto &row : kHopTimes)
            whens << QString::fromLatin1(row.when);
        return int(std::max(0LL, BRWFileImportOperation::indexOfMostSimilarObjectToString(word, Value::arrayFrom(whens))));
    }
    long t = long(NumberText::toDouble(text(entry, "TIME")));
    t = std::clamp<long>(t, 0, std::max(boil, 0));
    if (t < 1)
        return BRWImportVocabulary::kTurnOffRow;
    int best = 0;
    long distance = 300;
    for (int row = int(kHopTimes.size()) - 1; row >= 1; --row) {
        const long minutes = kHopTimes[row].minutes ? std::atol(kHopTimes[row].minutes) : boil;
        if (std::labs(minutes - t) < distance) {
            distance = std::labs(minutes - t);
            best = row;
        }
    }
    return best;
}

Value hopAddition(const Value &entry, const QString &boil)
{
    const QString name = originPrefix(entry) + text(entry, "NAME");
    Value addition = closestItem(BRWHops::sharedInstance(), name);
    if (addition.isNull())
        return addition;
    addition.set(QStringLiteral("Form"), containsSubstring(text(entry, "FORM"), QStringLiteral("Pellet"))
                                             ? QStringLiteral("Loose Pellet Hops")
                                             : QStringLiteral("Loose Whole Hops"));
    const auto &row = BRWImportVocabulary::kHopTimes[size_t(hopTimeRow(entry, int(NumberText::toDouble(boil))))];
    addition.set(QStringLiteral("When"), QString::fromLatin1(row.when));
    addition.set(QStringLiteral("Minutes"), row.minutes ? QString::fromLatin1(row.minutes) : boil);
    addition.set(QStringLiteral("Amount"), text(entry, "AMOUNT"));
    addition.set(QStringLiteral("Alpha"), text(entry, "ALPHA"));
    return addition;
}

Value otherAddition(const Value &entry)
{
    Value addition = closestItem(BRWOtherIngredients::sharedInstance(), text(entry, "NAME"));
    if (addition.isNull())
        return addition;
    const QString use = text(entry, "USE");
    QString when = QStringLiteral("In Boil");
    if (containsSubstring(use, QStringLiteral("Mash")))
        when = QStringLiteral("In Mash");
    if (containsSubstring(use, QStringLiteral("Primary")) || containsSubstring(use, QStringLiteral("Secondary")))
        when = QStringLiteral("In Fermenter");
    if (containsSubstring(use, QStringLiteral("Bottling")))
        when = QStringLiteral("In Dispense Vessel");
    addition.set(QStringLiteral("When"), when);
    addition.set(QStringLiteral("Amount"), text(entry, "AMOUNT"));
    return addition;
}

Value yeastAddition(const Value &entry)
{
    Value keys = Value::dictionary();
    if (has(entry, "YEAST FORM"))
        keys.set(QStringLiteral("YeastType"), text(entry, "YEAST FORM"));
    if (has(entry, "YEAST TYPE"))
        keys.set(QStringLiteral("BeerType"), text(entry, "YEAST TYPE"));
    const Value item = BRWYeasts::sharedInstance().ingredientWithNameMostSimilarToString(text(entry, "YEAST NAME"), keys);
    if (!item.isDictionary())
        return Value();
    return Value::dictionary({{"Name", item["Name"]},
                              {"Attenuation", item["Attenuation"]},
                              {"UUID", item["UUID"]},
                              {"Amount", "1"},
                              {"YeastAmountType", "Commercial Pack"},
                              {"UsageNote", ""}});
}

QString mashStepNotes(const Value &steps)
{
    QString notes = QStringLiteral("\n\n%1:\n\n").arg(Localized_String(QStringLiteral("Mash Schedule in imported recipe")));
    for (const Value &step : steps.items()) {
        notes += QStringLiteral("%1: %2\t").arg(Localized_String(QStringLiteral("Title")), text(step, "NAME"));
        notes += QStringLiteral("%1: %2\t").arg(Localized_String(QStringLiteral("Type")), text(step, "TYPE"));
        notes += QStringLiteral("%1: %2\t")
                     .arg(Localized_String(QStringLiteral("Temp")),
                          BRWTemperatureValueTransformer::convertForDisplay(step[QStringLiteral("STEP_TEMP")]));
        notes += QStringLiteral("%1: %2 %3\n")
                     .arg(Localized_String(QStringLiteral("Duration")))
                     .arg(long(NumberText::toDouble(text(step, "STEP_TIME"))))
                     .arg(Localized_String(QStringLiteral("mins")));
    }
    return notes;
}

void appendEach(Value recipe, const char *listKey, const Value &entries, const std::function<Value(const Value &)> &map)
{
    Value list = recipe[QString::fromLatin1(listKey)];
    if (!list.isArray()) {
        list = Value::array();
        recipe.set(QString::fromLatin1(listKey), list);
    }
    for (const Value &entry : entries.items()) {
        if (!entry.isDictionary())
            continue;
        const Value addition = map(entry);
        if (addition.isDictionary())
            list.append(addition);
    }
}

} // namespace

long long BRWFileImportOperation::indexOfMostSimilarObjectToString(const QString &text, const Value &array, const QString &key)
{
    if (!array.isArray() || array.isEmpty())
        return -1;
    return BRWCachingModel::indexOfMostSimilarObjectToString(text, array, key);
}

Value BRWFileImportOperation::processParsedRecipe(const Value &parsed)
{
    Value recipe = BRWRecipes::sharedInstance().emptyRecipe();
    recipe.remove(QStringLiteral("Profile"));
    // Group A: recipe values the record already holds in stored form.
    for (const QString &key : recipe.keys()) {
        if (parsed.contains(key) && !parsed[key].isNull())
            recipe.set(key, parsed[key].isContainer() ? parsed[key].mutableCopy() : parsed[key]);
    }

    const Value style = BRWStyles::sharedInstance().styleWithNameMostSimilarToString(
        text(parsed, "STYLENAME"), BRWStyles::userPreferredStyleGuidelines());
    if (style.isDictionary())
        recipe.set(QStringLiteral("StyleUUID"), style["UUID"]);
    else
        recipe.remove(QStringLiteral("StyleUUID"));

    QString type = text(parsed, "TYPE");
    if (containsSubstring(type, QStringLiteral("Partial Mash")))
        type = QStringLiteral("Mini-Mash");
    if (containsSubstring(type, QStringLiteral("All Grain")))
        type = QStringLiteral("Full Mash");
    recipe.set(QStringLiteral("MashType"), closest(type, BRWImportVocabulary::mashTypes()));

    QString carbonation = QStringLiteral("Nothing");
    if (text(parsed, "FORCED_CARBONATION") == QLatin1String("TRUE"))
        carbonation = QStringLiteral("Force Carbonated");
    else if (has(parsed, "PRIMING_SUGAR_NAME"))
        carbonation = text(parsed, "PRIMING_SUGAR_NAME");
    recipe.set(QStringLiteral("Carbonation"), closest(carbonation, BRWImportVocabulary::carbonations()));
    recipe.set(QStringLiteral("Conditioning"), closest(conditioning(parsed), BRWImportVocabulary::conditionings()));

    appendEach(recipe, "FermentableIngredients", parsed["FERMENTABLES"], fermentableAddition);
    const QString boil = recipe["BoilDuration"].toString();
    appendEach(recipe, "HopIngredients", parsed["HOPS"], [&boil](const Value &entry) { return hopAddition(entry, boil); });
    appendEach(recipe, "OtherIngredients", parsed["MISCS"], otherAddition);
    if (has(parsed, "YeastIngredients")) {
        recipe.set(QStringLiteral("YeastIngredients"), Value::array());
        appendEach(recipe, "YeastIngredients", parsed["YeastIngredients"], yeastAddition);
    }

    const Value schedule = BRWMashSchedules::sharedInstance().noChosenSchedule();
    if (schedule.isDictionary())
        recipe.set(QStringLiteral("MashSchedule"), schedule);
    else
        recipe.remove(QStringLiteral("MashSchedule"));
    if (parsed["MASHSTEPS"].isArray())
        recipe.set(QStringLiteral("Notes"), recipe["Notes"].toString() + mashStepNotes(parsed["MASHSTEPS"]));
    return recipe;
}
