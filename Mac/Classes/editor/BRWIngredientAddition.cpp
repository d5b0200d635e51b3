// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWIngredientAddition.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "platform/UserDefaults.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWYeasts.h"

#include <QLocale>

#include <cmath>
#include <iterator>

namespace BRWIngredientAddition
{

namespace Key = BRWRecordKeys;

namespace
{

QString zero()
{
    return QString::asprintf("%f", 0.0);
}

BRWCachingModel *libraryForList(const QString &listKey)
{
    if (listKey == BRWRecordKeys::FermentableIngredients)
        return &BRWFermentables::sharedInstance();
    if (listKey == BRWRecordKeys::HopIngredients)
        return &BRWHops::sharedInstance();
    if (listKey == BRWRecordKeys::OtherIngredients)
        return &BRWOtherIngredients::sharedInstance();
    return nullptr;
}

bool containsWord(const QString &name, const char *word)
{
    return name.contains(Localized_String(QString::fromLatin1(word)), Qt::CaseInsensitive);
}

QString fermentableTime(const Value &item)
{
    const QString name = BRWLibraryItemView(item).ingredientName();
    if (!item[Key::IsGrain].boolValue() && (containsWord(name, "SUGAR") || containsWord(name, "EXTRACT")))
        return Key::StartOfBoil;
    return Key::InMashSteeped;
}

} // namespace

const QStringList &fermentableTimes()
{
    static const QStringList words { "In Mash/Steeped", "Start Of Boil", "End Of Boil" };
    return words;
}

const QStringList &otherTimes()
{
    static const QStringList words { "In Mash", "In Boil", "In Fermenter", "In Dispense Vessel" };
    return words;
}

const QStringList &hopTimes()
{
    static const QStringList words { "In Mash", "First Wort Hopped", "All Of Boil", "90 Min From End",
        "80 Min From End", "70 Min From End", "60 Min From End", "55 Min From End", "50 Min From End",
        "45 Min From End", "40 Min From End", "35 Min From End", "30 Min From End", "25 Min From End",
        "20 Min From End", "15 Min From End", "10 Min From End", "5 Min From End", "1 Min From End",
        "At turn off", "In Hop-Back", "In Fermenter", "Dry-Hopped" };
    return words;
}

const QStringList &hopForms()
{
    static const QStringList words { "Loose Whole Hops", "Bagged Whole Hops", "Loose Pellet Hops",
        "Bagged Pellet Hops" };
    return words;
}

const QStringList &yeastAmountTypes()
{
    static const QStringList words { Key::CommercialPack, Key::Slurry };
    return words;
}

const QStringList &whensForKey(const QString &listKey)
{
    if (listKey == BRWRecordKeys::FermentableIngredients)
        return fermentableTimes();
    if (listKey == BRWRecordKeys::HopIngredients)
        return hopTimes();
    if (listKey == BRWRecordKeys::OtherIngredients)
        return otherTimes();
    return yeastAmountTypes();
}

QString localizedEntry(const QStringList &words, const QString &value, const QString &listKey)
{
    const int index = int(words.indexOf(value));
    const QString &word = words.at(index < 0 ? 0 : index);
    if (listKey == BRWRecordKeys::FermentableIngredients)
        return Localized_String(word, QStringLiteral("Fermentable Addition time"));
    return Localized_String(word);
}

QString minutesForHopTime(int index, const Value &recipe)
{
    static const int minutes[] { 90, 80, 70, 60, 55, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5, 1 };
    if (index < 3)
        return BRWRecipeView(recipe).boilDurationText();
    if (index - 3 < int(std::size(minutes)))
        return QString::number(minutes[index - 3]);
    return QStringLiteral("0");
}

QString defaultHopForm()
{
    const long long index = UserDefaults::standard().integer(QStringLiteral("HopForm"));
    return hopForms().at(index >= 0 && index < 4 ? int(index) : 0);
}

QString nameKeyForList(const QString &listKey)
{
    if (listKey == Key::HopIngredients)
        return Key::Variety;
    if (listKey == Key::YeastIngredients)
        return Key::Name;
    return Key::Ingredient;
}

Value newAddition(const QString &listKey, const Value &recipe)
{
    Value item;
    if (listKey == BRWRecordKeys::YeastIngredients) {
        const Value yeasts = BRWYeasts::sharedInstance().allItemsWithoutNoChosenYeastOption();
        if (yeasts.isArray() && !yeasts.isEmpty())
            item = yeasts[0];
    } else if (BRWCachingModel *library = libraryForList(listKey)) {
        const Value list = recipe[listKey];
        // An empty library adds nothing (it is not given a blank item to copy).
        if (!list.isArray() || list.isEmpty()) {
            const Value items = library->allItems();
            if (items.isArray() && !items.isEmpty())
                item = items[0];
        } else {
            const Value last = list[list.size() - 1];
            item = library->itemWithUUID(BRWLibraryItemView(last).uuid());
        }
    }
    if (!item.isDictionary())
        return Value();
    return additionFromLibraryItem(listKey, item, recipe);
}

Value additionFromLibraryItem(const QString &listKey, const Value &libraryItem, const Value &recipe)
{
    Value addition = libraryItem.mutableCopy();
    BRWAdditionView view(addition);
    const bool yeast = listKey == Key::YeastIngredients;
    QString when = Key::InMash;
    if (listKey == Key::HopIngredients)
        addition.set(Key::IBUForAddition, QStringLiteral("0.0"));
    else if (listKey == Key::FermentableIngredients)
        when = fermentableTime(libraryItem);
    else if (yeast)
        when = QString("");
    addition.set(Key::IngredientDeducted, QStringLiteral("0"));
    view.setAmountText(zero());
    addition.set(Key::Percentage, zero());
    view.setWhen(when);
    view.setForm(defaultHopForm());
    view.setMinutesText(BRWRecipeView(recipe).boilDurationText());
    addition.remove(Key::Description);
    if (yeast) {
        view.setUsageNote(QString(""));
        view.setYeastAmountType(Key::CommercialPack);
        view.setAmountText(QStringLiteral("1"));
    }
    return addition;
}

void mergeLibraryItem(Value addition, const Value &libraryItem)
{
    if (!addition.isDictionary() || !libraryItem.isDictionary())
        return;
    // The addition's own quantities and its stock draws are not the library's to replace.
    static const QStringList kept { Key::Amount, Key::When, Key::Minutes, Key::Form, Key::Batches };
    for (const QString &key : libraryItem.keys()) {
        if (kept.contains(key) && addition.contains(key))
            continue;
        addition.set(key, libraryItem[key].duplicate());
    }
}

QString packText(long packs)
{
    if (packs == 1)
        return Localized_String(QStringLiteral("1 pack"), QStringLiteral("A single yeast pack"));
    return Localized_String(QStringLiteral("%ld packs"), QStringLiteral("Packs of yeasts"))
        .replace(QLatin1String("%ld"), QString::number(packs));
}

double costInHundredths(const Value &addition)
{
    const Value *batches = BRWAdditionView(addition).inventoryLots();
    double sum = 0;
    if (!batches || !batches->isArray())
        return sum;
    for (const Value &lotValue : batches->items()) {
        const BRWInventoryLotView lot(lotValue);
        sum += double(float(lot.amount_gOrPacks()) * float(lot.unitCost_hundredths()));
    }
    return sum;
}

QString costText(const Value &addition)
{
    const double cost = costInHundredths(addition);
    if (!(cost >= 1.0) || !std::isfinite(cost))
        return QString();
    return QLocale().toCurrencyString(cost / 100.0);
}

QString amountText(const QString &listKey, const Value &addition)
{
    // Shown from the stored text.
    const Value amount = addition[Key::Amount];
    if (listKey == Key::HopIngredients)
        return BRWHopWeightValueTransformer::convertForDisplay(amount);
    if (listKey != Key::YeastIngredients)
        return BRWWeightValueTransformer::convertForDisplay(amount);
    if (BRWAdditionView(addition).yeastAmountType() == BRWRecordKeys::Slurry)
        return BRWVolumeValueTransformer::convertForDisplay(amount);
    return packText(long(amount.intValue()));
}

} // namespace BRWIngredientAddition
