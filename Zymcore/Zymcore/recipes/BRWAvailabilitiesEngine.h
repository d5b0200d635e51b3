// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWBatchView.h"
#include "platform/Value.h"
#include "recipes/BRWAvailabilitiesAdvisory.h"

#include <QSet>
#include <QString>

#include <functional>

#include <optional>
#include <vector>

// What the ingredient list shows for one addition.
enum BRWIngredientAvailability {
    BRWIngredientShort = 0,
    BRWIngredientAvailable = 2,
    BRWIngredientAlreadyAdjusted = 3,
};

// Checks one brewed batch against the inventory: for every addition of the batch's
// "ModifiedRecipe" it picks the stock lots that supply it (earliest expiry first) and how much
// each gives, keeps an availability flag per addition, switches hop additions to the other hop
// form when the preferred one is short (raising an advisory), and, once the brewer confirms,
// deducts the batch from the inventory as one undoable step.
//
// The engine works on the caller's own batch dictionary, in place: lot lists, fermentable extract
// and colour, hop amount, alpha acid and form, the deducted flags and the batch cost.
class BRWAvailabilitiesEngine
{
public:
    using Advisories = std::vector<BRWAvailabilitiesAdvisory>;

    static BRWAvailabilitiesEngine &sharedInstance();

    void setBatch(Value batch) { m_batch = batch; }
    Value batch() const { return m_batch; }
    // The advisories of the last recalculation; none before the first.
    const std::optional<Advisories> &messages() const { return m_messages; }

    // The availability pass and the batch cost. Answers yes, and fills `advisories`, only when
    // a place was given and the pass raised advisories.
    bool recalculateAvailabilitiesWithAdvisories(Advisories *advisories);
    // The availability flags for a batch that is only being looked at: worked out on a copy, so
    // the batch keeps its lots, amounts, alpha acids and hop forms as stored, and no advisory is
    // raised for a change that was not made. What the stock can supply is still shown.
    void recalculateAvailabilitiesAsStored();
    // A brewer's change of additions: runs `adjust` (one of the auto-adjust operations), then
    // the availability pass. The advisories of both come back, so that a hop switched to the
    // other form is told once, when the switch is made. Answers yes when there are any.
    bool adjustAndRecalculateWithAdvisories(const std::function<void()> &adjust, Advisories *advisories);
    BRWIngredientAvailability availabilityOfIngredientInRecipeAtIndex(
        unsigned index, const QString &arrayKey) const;

    void autoAdjustAllIngredientsInRecipeForcingRefresh(bool force);
    bool autoAdjustAllIngredientsInArray(Value additions, Value inventory, bool force);
    bool autoAdjustAllInstancesOfIngredient(
        const Value &ingredient, long startIndex, Value additions, Value inventory, bool force);

    // Shows the advisories in one alert, now or on the next turn of the event loop.
    void presentAdvisories(const Advisories &advisories, bool immediately);
    void presentAdvisories(const Advisories &advisories);

    // Takes what the batch draws out of the inventory, marks the batch as adjusted and stores
    // stock and batch together: one undo step ("Adjust Inventory"), one save. The advisories of
    // its pass are left in messages() for the caller to show.
    void adjustInventoryForBatchAndSave();

    // Steps of the above, kept apart for the editors and the tests.
    void setAvailabilitiesAndWriteInventory(bool write);
    void setAvailabilitiesForRecipeIngredientKey(const QString &arrayKey, Value inventory);
    void validateInventoryBatchesInRecipeWithIngredientKey(const QString &arrayKey, Value inventory);
    void addIngredientsInArray(const Value &additions, Value inventory);
    bool autoAdjustIngredientBatchesForIngredient(Value addition, const Value &inventoryItem, bool force);
    void createNewBatchesKeyForIngredient(Value addition, const Value &inventoryItem);
    void markAllIngredientsAsDeducted();

    // The amount of an addition when it is a usable quantity (a number, or text that begins
    // with one, not below zero); an addition without one is treated as short.
    static bool usableAmount(const Value &addition, double *amount);

private:
    BRWAvailabilitiesEngine() = default;

    void writeInventory(const Value &inventory);
    void addAdvisory(const QString &title, const QString &message);
    // The items of every addition not yet deducted, read from the inventory in one go at the
    // start of a pass.
    void fetchInventoryForPass(Value inventory);
    Value modifiedRecipe() const { return BRWBatchView(m_batch).modifiedRecipe(); }

    Value m_batch;
    Value m_availabilities = Value::dictionary();
    std::optional<Advisories> m_messages;
    QSet<QString> m_fetchedForPass; // identities already looked up in the running pass
};
