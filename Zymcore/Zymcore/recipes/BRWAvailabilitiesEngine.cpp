// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWAvailabilitiesEngine.h"
#include "recipes/HopLotAllocation.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWRecordKeys.h"
#include "platform/AlertService.h"
#include "platform/NumberText.h"
#include "platform/UndoManager.h"
#include "recipes/BRWRecipeServices.h"
#include "recipes/RecipeDictionary.h"

#include <QRegularExpression>

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>

namespace
{

// Matches a batch's additions with inventory lots, flags which can be supplied, and can deduct
// them from stock. A pass fetches the needed items into a working inventory, then takes the
// ingredient arrays in this order: lot lists are checked or allocated on a snapshot, then amounts
// are drawn from the working inventory to set the flags. Value handles share their tree, so
// setting a key on a local Value changes the batch or inventory it came from. The single engine
// keeps batch, flags and messages between calls, so the batch must be set first.
const QStringList kPassOrder = { BRWRecordKeys::FermentableIngredients, BRWRecordKeys::HopIngredients,
    BRWRecordKeys::OtherIngredients, BRWRecordKeys::YeastIngredients };

bool deducted(const Value &addition)
{
    return RecipeDictionary::flag(addition[BRWRecordKeys::IngredientDeducted]);
}

bool hasLotList(const Value &addition)
{
    // An empty array counts as a list here but not in hasLots, so an addition may have been
    // allocated and still supply nothing.
    return addition[BRWRecordKeys::Batches].isArray();
}

// A lot list that draws from at least one lot; an item without lots supplies nothing.
bool hasLots(const Value &addition)
{
    return addition[BRWRecordKeys::Batches].size() > 0;
}

// Takes what each entry of a lot list draws off the matching lot of an item, never below zero.
void drawLots(Value item, const Value &entries)
{
    Value lots = item[BRWRecordKeys::Batches];
    // Entries and lots are paired by position, which relies on the lists having been matched by
    // identity beforehand; the smaller size keeps the loop inside both.
    const int n = std::min(lots.size(), entries.size());
    for (int j = 0; j < n; ++j) {
        Value lot = lots[j];
        const Value entry = entries[j];
        const double left = BRWInventoryLotView(lot).amountInStock_gOrPacks()
            - BRWInventoryLotView(entry).amount_gOrPacks();
        lot.set(BRWRecordKeys::AmountInStock, NumberText::fromFloat(float(std::max(0.0, left))));
    }
}

} // namespace

BRWAvailabilitiesEngine &BRWAvailabilitiesEngine::sharedInstance()
{
    static BRWAvailabilitiesEngine engine;
    return engine;
}

bool BRWAvailabilitiesEngine::usableAmount(const Value &addition, double *amount)
{
    const Value v = addition[BRWRecordKeys::Amount];
    double value = 0;
    if (v.isString()) {
        // The pattern looks only at the start of the text: "12.5 g" and ".5" pass, "abc" and an
        // empty text do not. A sign is let through here, and a negative number is refused further
        // down.
        static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
        if (!leadingNumber.match(v.toString()).hasMatch())
            return false;
        value = NumberText::toDouble(v.toString());
    } else if (v.isInteger() || v.isReal()) {
        value = v.doubleValue();
    } else {
        return false;
    }
    // Stored quantities are single precision: anything beyond that range is no quantity.
    if (!std::isfinite(float(value)) || value < 0)
        return false;
    // The result is written on success only, so a caller that sets its variable to 0 beforehand
    // keeps 0 for an unusable amount. A null pointer asks just for the yes or no.
    if (amount)
        *amount = value;
    return true;
}

bool BRWAvailabilitiesEngine::recalculateAvailabilitiesWithAdvisories(Advisories *advisories)
{
    // A fresh list drops the advisories of the previous pass and gives addAdvisory somewhere to
    // store new ones.
    m_messages = Advisories();
    setAvailabilitiesAndWriteInventory(false);
    // The cost comes after the pass because the pass may replace lot lists and copies the lots'
    // current costs into the entries that are kept.
    recipeServices().recalculateBatchCost(m_batch);
    if (!advisories || m_messages->empty())
        return false;
    *advisories = *m_messages;
    return true;
}

void BRWAvailabilitiesEngine::recalculateAvailabilitiesAsStored()
{
    const Value shown = m_batch;
    // The pass writes into the batch it is given, so it gets a deep copy. The flags it works out
    // stay in m_availabilities after the shown batch is put back, and the batch cost is not
    // touched.
    m_batch = shown.duplicate();
    m_messages = Advisories();
    setAvailabilitiesAndWriteInventory(false);
    m_batch = shown;
    // Advisories raised for the discarded copy are dropped.
    m_messages = Advisories();
}

bool BRWAvailabilitiesEngine::adjustAndRecalculateWithAdvisories(
    const std::function<void()> &adjust, Advisories *advisories)
{
    // This must precede adjust(), which may raise advisories of its own through the engine.
    m_messages = Advisories();
    if (adjust)
        adjust();
    // A copy is needed because the recalculation below empties m_messages. Afterwards messages()
    // holds the advisories of the pass alone, while the caller receives both sets.
    Advisories raised = *m_messages;
    Advisories pass;
    recalculateAvailabilitiesWithAdvisories(&pass);
    raised.insert(raised.end(), pass.begin(), pass.end());
    if (!advisories || raised.empty())
        return false;
    *advisories = raised;
    return true;
}

BRWIngredientAvailability BRWAvailabilitiesEngine::availabilityOfIngredientInRecipeAtIndex(
    unsigned index, const QString &arrayKey) const
{
    // The batch's own mark comes before the flags, so an adjusted batch shows as adjusted whatever
    // the last pass found.
    if (RecipeDictionary::flag(m_batch[BRWRecordKeys::AdjustedInventory]))
        return BRWIngredientAlreadyAdjusted;
    const Value flags = m_availabilities[arrayKey];
    // An array that no pass has covered yet, or an index past its end, reads as short.
    if (!flags.isArray() || index >= unsigned(flags.size()))
        return BRWIngredientShort;
    return flags[int(index)].boolValue() ? BRWIngredientAvailable : BRWIngredientShort;
}

void BRWAvailabilitiesEngine::setAvailabilitiesAndWriteInventory(bool write)
{
    // One working inventory serves all four arrays, so an item used by several additions is drawn
    // down from one to the next, even across arrays.
    Value inventory = Value::dictionary();
    m_availabilities = Value::dictionary();
    fetchInventoryForPass(inventory);
    for (const QString &key : kPassOrder)
        setAvailabilitiesForRecipeIngredientKey(key, inventory);
    // The record of looked-up identities holds for this pass only; left in place, it would stop
    // later auto-adjust calls from fetching those items.
    m_fetchedForPass.clear();
    if (write)
        writeInventory(inventory);
}

void BRWAvailabilitiesEngine::fetchInventoryForPass(Value inventory)
{
    QStringList wanted;
    for (const QString &key : kPassOrder)
        for (const Value &addition : modifiedRecipe()[key].items())
            if (addition.isDictionary() && !deducted(addition) && !BRWAdditionView(addition).uuid().isEmpty())
                wanted.append(BRWAdditionView(addition).uuid());
    // An ingredient used in several additions is asked for once.
    wanted.removeDuplicates();
    const Value items = recipeServices().inventoryItemsWithUUIDs(wanted);
    for (const auto &[uuid, item] : items.map())
        if (item.isDictionary())
            inventory.set(uuid, item); // already the pass's own copy
    // Items the fetch did not find are not asked for again one by one during this pass.
    m_fetchedForPass = QSet<QString>(wanted.begin(), wanted.end());
}

void BRWAvailabilitiesEngine::setAvailabilitiesForRecipeIngredientKey(
    const QString &arrayKey, Value inventory)
{
    // The lot lists must be settled first, because the flag below depends on whether an addition
    // has lots and on what its entries draw.
    validateInventoryBatchesInRecipeWithIngredientKey(arrayKey, inventory);
    Value flags = Value::array();
    // The array is stored while still empty and filled through the shared handle. Each path
    // through the loop appends exactly one flag, since availabilityOfIngredientInRecipeAtIndex
    // looks flags up by position.
    m_availabilities.set(arrayKey, flags);
    for (Value addition : modifiedRecipe()[arrayKey].items()) {
        // A deducted addition has had its stock already; its flag keeps the list's positions in
        // step with the recipe's array.
        if (deducted(addition)) {
            flags.append(true);
            continue;
        }
        // Yeast not measured in commercial packs counts as available and draws nothing from the
        // stock.
        if (arrayKey == BRWRecordKeys::YeastIngredients
            && BRWAdditionView(addition).yeastAmountType() != BRWRecordKeys::CommercialPack) {
            flags.append(true);
            continue;
        }
        double amount = 0;
        Value item = inventory[BRWAdditionView(addition).uuid()];
        // An unknown item or an unusable amount is short and leaves the working stock as it was.
        if (!item.isDictionary() || !usableAmount(addition, &amount)) {
            flags.append(false);
            continue;
        }
        item.set(BRWRecordKeys::DateLastModified, Value::now());
        const double left = BRWInventoryLotView(item).amountInStock_gOrPacks() - amount;
        // The remainder may go below zero, so later additions see the shortfall. With 100 in stock
        // and two additions of 60, the first leaves 40 and is available, the second leaves -20 and
        // is short.
        item.set(BRWRecordKeys::AmountInStock, left);
        if (hasLotList(addition))
            drawLots(item, addition[BRWRecordKeys::Batches]);
        // Half a unit of tolerance absorbs rounding: 99.6 in stock for an amount of 100 leaves
        // -0.4 and still counts. The allocation in createNewBatchesKeyForIngredient allows the
        // same half unit.
        flags.append(hasLots(addition) && left >= -0.5);
    }
}

void BRWAvailabilitiesEngine::addIngredientsInArray(const Value &additions, Value inventory)
{
    for (const Value &addition : additions.items()) {
        if (!addition.isDictionary() || deducted(addition))
            continue;
        const QString uuid = BRWAdditionView(addition).uuid();
        // An item already in the working inventory must not be read again, or the amounts drawn
        // from it so far would be lost. Identities the pass has looked up without result are
        // skipped too.
        if (uuid.isEmpty() || inventory.contains(uuid) || m_fetchedForPass.contains(uuid))
            continue;
        const Value item = recipeServices().inventoryItemWithUUID(uuid);
        if (item.isDictionary())
            inventory.set(uuid, item.mutableCopy());
    }
}

void BRWAvailabilitiesEngine::validateInventoryBatchesInRecipeWithIngredientKey(
    const QString &arrayKey, Value inventory)
{
    const Value additions = modifiedRecipe()[arrayKey];
    addIngredientsInArray(additions, inventory);
    // What is left in each lot, addition by addition; only this array's items are needed.
    Value snapshot = Value::dictionary();
    for (const Value &addition : additions.items()) {
        // Lots are drawn down on duplicates here because setAvailabilitiesForRecipeIngredientKey
        // draws the same amounts from the real working inventory afterwards; sharing the items
        // would count each draw twice.
        const QString uuid = BRWAdditionView(addition).uuid();
        if (inventory.contains(uuid) && !snapshot.contains(uuid))
            snapshot.set(uuid, inventory[uuid].duplicate());
    }
    for (Value addition : additions.items()) {
        if (!addition.isDictionary() || deducted(addition))
            continue;
        Value item = snapshot[BRWAdditionView(addition).uuid()];
        const Value lots = item[BRWRecordKeys::Batches];
        // A value under this key that is not an array is no lot list, and is removed so that a new
        // one can be made.
        if (addition.contains(BRWRecordKeys::Batches) && !hasLotList(addition))
            addition.remove(BRWRecordKeys::Batches);
        if (hasLotList(addition)) {
            Value entries = addition[BRWRecordKeys::Batches];
            // A stored list is kept only if it names the item's lots one for one in the same
            // order. Entries that match take over the lot's current cost.
            bool matches = entries.size() == lots.size() && lots.size() > 0;
            for (int j = 0; matches && j < entries.size(); ++j) {
                if (entries[j][BRWRecordKeys::UUID].toString() == lots[j][BRWRecordKeys::UUID].toString())
                    entries[j].set(BRWRecordKeys::Cost, lots[j][BRWRecordKeys::Cost]);
                else
                    matches = false;
            }
            // Lots added, removed or reordered since the list was made invalidate it as a whole;
            // without a list the addition is allocated anew below.
            if (!matches)
                addition.remove(BRWRecordKeys::Batches);
        }
        if (hasLotList(addition)) {
            // A kept list takes its share before the next addition is looked at. With one lot of
            // 50 and two additions of 30, the second finds 20 left.
            if (item.isDictionary())
                drawLots(item, addition[BRWRecordKeys::Batches]);
            continue;
        }
        // For an ingredient missing from the inventory the item is null, and the call then makes
        // no list.
        autoAdjustIngredientBatchesForIngredient(addition, item, true);
        if (hasLotList(addition) && item.isDictionary())
            drawLots(item, addition[BRWRecordKeys::Batches]);
    }
}

void BRWAvailabilitiesEngine::createNewBatchesKeyForIngredient(Value addition, const Value &inventoryItem)
{
    if (deducted(addition))
        return;
    const QString type = inventoryItem[BRWRecordKeys::IngredientType].toString();
    // The old list goes before the checks below, so each early return leaves the addition without
    // lots, which the availability pass shows as short.
    addition.remove(BRWRecordKeys::Batches);
    double amount = 0;
    if (!usableAmount(addition, &amount))
        return;
    // Hops are left out of the stock check that follows; their amounts are settled by
    // HopLotAllocation, which is handed the whole recipe.
    const bool drawsByWeight
        = type == BRWRecordKeys::Fermentable || type == BRWRecordKeys::Other || type == BRWRecordKeys::Yeast;
    if (drawsByWeight && amount > BRWInventoryLotView(inventoryItem).amountInStock_gOrPacks() + 0.5)
        return;

    const Value lots = inventoryItem[BRWRecordKeys::Batches];
    Value entries = Value::array();
    for (const Value &lot : lots.items()) {
        // Each lot gets an entry, even one that will give nothing, because the other methods pair
        // entries with lots by position and compare their counts.
        Value entry = lot.isDictionary() ? lot.mutableCopy() : Value::dictionary();
        entry.set(BRWRecordKeys::Amount, "0.0");
        entries.append(entry);
    }
    addition.set(BRWRecordKeys::Batches, entries);

    if (drawsByWeight) {
        double toDraw = amount;
        // Slurry takes nothing from the lots, so its entries all stay at "0.0".
        if (type == BRWRecordKeys::Yeast
            && BRWAdditionView(addition).yeastAmountType() == BRWRecordKeys::Slurry)
            toDraw = 0;
        double drawn = 0, extract = 0, color = 0;
        // Lots are used from the end of the list towards its start. With stocks of 50 and 30 and
        // 40 wanted, the last lot gives 30 and the first gives 10.
        for (int j = entries.size() - 1; j >= 0; --j) {
            if (toDraw <= 0)
                break;
            const Value lot = lots[j];
            // A lot drawn below zero earlier counts as empty; a negative draw would otherwise
            // increase what is still wanted.
            const double stock = std::max(0.0, BRWInventoryLotView(lot).amountInStock_gOrPacks());
            const double draw = stock > toDraw ? toDraw : stock;
            toDraw = stock > toDraw ? 0 : toDraw - stock;
            Value entry = entries[j];
            entry.set(BRWRecordKeys::Amount, NumberText::fromFloat(float(draw)));
            drawn += draw;
            extract += BRWInventoryLotView(entry).extract_percent() * draw;
            color += BRWInventoryLotView(entry).color_lovibond() * draw;
        }
        // Extract and colour become averages weighted by the amount drawn: 30 at 80 percent and 10
        // at 70 percent give (2400 + 700) / 40 = 77.5. Any amount the lots could not cover is part
        // of the divisor, and a total of zero gives 0 instead of a division by zero.
        if (type == BRWRecordKeys::Fermentable) {
            const double total = toDraw + drawn;
            addition.set(
                BRWRecordKeys::Extract, NumberText::fromFloat(total > 0 ? float(extract / total) : 0.0f));
            addition.set(
                BRWRecordKeys::Color, NumberText::fromFloat(total > 0 ? float(color / total) : 0.0f));
        }
    } else if (type == BRWRecordKeys::Hop) {
        // The entries are already attached to the addition at this point, so what the allocation
        // writes into them is seen in the batch.
        if (const auto advisory
            = HopLotAllocation::allocate(addition, inventoryItem, entries, modifiedRecipe()))
            addAdvisory(advisory->title, advisory->message);
    }
}

// Answers whether the lot list was allocated again or removed. Without force, a list is kept as
// long as it still names the same lots and asks no more of each than it holds.
bool BRWAvailabilitiesEngine::autoAdjustIngredientBatchesForIngredient(
    Value addition, const Value &inventoryItem, bool force)
{
    if (!addition.isDictionary() || deducted(addition))
        return false;
    const Value lots = inventoryItem[BRWRecordKeys::Batches];
    auto allocate = [&] {
        addition.remove(BRWRecordKeys::Batches);
        createNewBatchesKeyForIngredient(addition, inventoryItem);
        return true;
    };
    // Nothing can be allocated without lots, so an old list is removed, and that counts as a
    // change only if there was one.
    if (!inventoryItem.isDictionary() || lots.size() == 0) {
        if (!addition.contains(BRWRecordKeys::Batches))
            return false;
        addition.remove(BRWRecordKeys::Batches);
        return true;
    }
    if (force || !hasLotList(addition))
        return allocate();
    Value entries = addition[BRWRecordKeys::Batches];
    // The sizes must agree before the loops below index both lists together.
    if (entries.size() != lots.size())
        return allocate();
    for (int j = 0; j < lots.size(); ++j)
        if (entries[j][BRWRecordKeys::UUID].toString() != lots[j][BRWRecordKeys::UUID].toString())
            return allocate();
    bool overdrawn = false;
    for (int j = 0; j < lots.size(); ++j) {
        const Value lot = lots[j];
        Value entry = entries[j];
        // The entry's copy of the stock is brought up to date even when the list itself is kept.
        entry.set(BRWRecordKeys::AmountInStock, lot[BRWRecordKeys::AmountInStock]);
        // One overdrawn lot is enough to allocate the whole addition again, for example an entry
        // of 30 on a lot that now holds 20.
        if (BRWInventoryLotView(entry).amount_gOrPacks() > BRWInventoryLotView(lot).amountInStock_gOrPacks())
            overdrawn = true;
    }
    return overdrawn ? allocate() : false;
}

// Walks the additions in list order, adjusting those of the given ingredient and drawing each from
// the working inventory, so that later ones see what is left. Additions before startIndex still
// use up stock but get their old amounts back and are not reported as changed.
bool BRWAvailabilitiesEngine::autoAdjustAllInstancesOfIngredient(
    const Value &ingredient, long startIndex, Value additions, Value inventory, bool force)
{
    if (!additions.isArray())
        return false;
    addIngredientsInArray(additions, inventory);
    if (additions.size() <= startIndex)
        return false;
    bool changed = false;
    for (int i = 0; i < additions.size(); ++i) {
        Value addition = additions[i];
        if (!addition.isDictionary())
            continue;
        // A null ingredient matches each addition, which is how autoAdjustAllIngredientsInArray
        // covers a whole array.
        if (ingredient.isDictionary()
            && BRWAdditionView(ingredient).uuid() != BRWAdditionView(addition).uuid())
            continue;
        if (deducted(addition))
            continue;
        Value item = inventory[BRWAdditionView(addition).uuid()];
        // The copy must be taken before the adjustment, which may overwrite the amount, alpha,
        // extract, colour and lot list.
        const Value before = addition.duplicate();
        bool adjusted = autoAdjustIngredientBatchesForIngredient(addition, item, force);
        if (i < startIndex) {
            // Additions before the one being edited keep what the brewer already settled.
            addition.set(BRWRecordKeys::Amount, before[BRWRecordKeys::Amount]);
            for (const QString &key : { BRWRecordKeys::Alpha, BRWRecordKeys::Extract, BRWRecordKeys::Color })
                if (before.contains(key))
                    addition.set(key, before[key]);
            if (before[BRWRecordKeys::Batches].isArray() && hasLotList(addition)) {
                Value entries = addition[BRWRecordKeys::Batches];
                // The allocation may have produced a list of another length, so amounts are put
                // back only for positions present in both.
                const int n = std::min(entries.size(), before[BRWRecordKeys::Batches].size());
                for (int j = 0; j < n; ++j)
                    entries[j].set(
                        BRWRecordKeys::Amount, before[BRWRecordKeys::Batches][j][BRWRecordKeys::Amount]);
            }
            adjusted = false;
        }
        if (hasLotList(addition) && item.isDictionary()) {
            // The result of usableAmount is ignored on purpose of the preset 0: an unusable amount
            // draws nothing from the item.
            double amount = 0;
            usableAmount(addition, &amount);
            item.set(BRWRecordKeys::AmountInStock,
                NumberText::fromFloat(float(BRWInventoryLotView(item).amountInStock_gOrPacks() - amount)));
            Value lots = item[BRWRecordKeys::Batches];
            const Value entries = addition[BRWRecordKeys::Batches];
            const int n = std::min(lots.size(), entries.size());
            for (int j = 0; j < n; ++j) {
                // Unlike drawLots, this does not stop at zero, so an overdrawn lot carries its
                // deficit on to the following additions.
                Value lot = lots[j];
                const Value entry = entries[j];
                lot.set(BRWRecordKeys::AmountInStock,
                    NumberText::fromFloat(float(BRWInventoryLotView(lot).amountInStock_gOrPacks()
                        - BRWInventoryLotView(entry).amount_gOrPacks())));
            }
        }
        if (adjusted && i >= startIndex)
            changed = true;
    }
    return changed;
}

bool BRWAvailabilitiesEngine::autoAdjustAllIngredientsInArray(Value additions, Value inventory, bool force)
{
    return autoAdjustAllInstancesOfIngredient(Value(), 0, additions, inventory, force);
}

void BRWAvailabilitiesEngine::autoAdjustAllIngredientsInRecipeForcingRefresh(bool force)
{
    // The three arrays share one inventory that starts empty and is filled as each is reached, so
    // an item used in two of them is drawn down across both. Yeast is not adjusted here.
    Value inventory = Value::dictionary();
    for (const QString &key : { BRWRecordKeys::FermentableIngredients, BRWRecordKeys::HopIngredients,
             BRWRecordKeys::OtherIngredients })
        autoAdjustAllIngredientsInArray(modifiedRecipe()[key], inventory, force);
}

// ---- Advisories and deduction -------------------------------------------------------------------
// The advisories' alert and the deduction of a brewed batch from the inventory.

void BRWAvailabilitiesEngine::addAdvisory(const QString &title, const QString &message)
{
    // Advisories raised before the first recalculation have nowhere to go.
    if (m_messages)
        m_messages->push_back(BRWAvailabilitiesAdvisory::advisoryWithTitle(title, message));
}

void BRWAvailabilitiesEngine::presentAdvisories(const Advisories &advisories, bool immediately)
{
    // Without an application object there is no event loop to queue on, so the alert is shown at
    // once. The queued call keeps its own copy of the advisories, since the caller's may be gone
    // by then.
    if (immediately || !QCoreApplication::instance()) {
        presentAdvisories(advisories);
        return;
    }
    // Let the caller finish its own update before the alert appears.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this, advisories] { presentAdvisories(advisories); },
        Qt::QueuedConnection);
}

void BRWAvailabilitiesEngine::presentAdvisories(const Advisories &advisories)
{
    if (advisories.empty())
        return;
    // One alert covers them all: the first advisory gives the title, and the messages follow each
    // other with a blank line between.
    QString text = advisories.front().message;
    for (size_t i = 1; i < advisories.size(); ++i)
        text += QStringLiteral("\n\n") + advisories[i].message;
    AlertService::report(advisories.front().title, text, { BRWRecipeServices::localized("OK") },
        AlertService::Style::Informational);
}

void BRWAvailabilitiesEngine::markAllIngredientsAsDeducted()
{
    // Additions that were short are marked as well. The mark makes later passes skip an addition,
    // so its stock is not taken twice.
    for (const QString &key : { BRWRecordKeys::FermentableIngredients, BRWRecordKeys::HopIngredients,
             BRWRecordKeys::OtherIngredients, BRWRecordKeys::YeastIngredients })
        for (Value addition : modifiedRecipe()[key].items())
            if (addition.isDictionary())
                addition.set(BRWRecordKeys::IngredientDeducted, "1");
}

void BRWAvailabilitiesEngine::writeInventory(const Value &inventory)
{
    BRWRecipeServices &services = recipeServices();
    for (const auto &[uuid, entry] : inventory.map()) {
        Value item = entry;
        // The pass may leave a negative remainder to show a shortage, but what is stored stops at
        // zero.
        const double stock = std::max(0.0, BRWInventoryLotView(item).amountInStock_gOrPacks());
        item.set(BRWRecordKeys::AmountInStock, NumberText::fromFloat(float(stock)));
        const double onOrder = NumberText::toDouble(services.amountOnOrderForIngredientWithUUID(uuid));
        // Used-up lots are dropped while the item still has stock or an amount on order. When both
        // are below 0.001 the lots are left as they are.
        if (!(stock < 0.001 && onOrder < 0.001)) {
            Value lots = item[BRWRecordKeys::Batches];
            // Counting down keeps the remaining indexes valid as lots are removed.
            for (int j = lots.size() - 1; j >= 0; --j) {
                const Value lot = lots[j];
                if (BRWInventoryLotView(lot).amountInStock_gOrPacks() < 0.001)
                    lots.removeAt(j);
            }
        }
        services.storeInventoryItem(item);
    }
}

void BRWAvailabilitiesEngine::adjustInventoryForBatchAndSave()
{
    if (!m_batch.isDictionary())
        return;
    BRWRecipeServices &services = recipeServices();
    // Stock and batch change together: one undo step restores both, and one save keeps both.
    UndoManager *undo = services.undoManager();
    // Undo is optional; without a manager the same changes are made and saved, just not grouped.
    if (undo)
        undo->beginUndoGrouping();
    // The advisories of this pass are the engine's messages afterwards: a lot list allocated
    // only now (the batch was never changed in the editor) may switch a hop's form.
    m_messages = Advisories();
    // The stock must be written before the additions are marked, because marked additions are
    // skipped by the pass and nothing would be deducted for them.
    setAvailabilitiesAndWriteInventory(true);
    markAllIngredientsAsDeducted();
    m_batch.set(BRWRecordKeys::AdjustedInventory, "1");
    // The batch is stored after both kinds of mark are set, so the stored copy already says that
    // its stock has been taken.
    services.storeBatch(m_batch);
    if (undo) {
        undo->setActionName(BRWRecipeServices::localized("Adjust Inventory"));
        undo->endUndoGrouping();
    }
    services.save();
}
