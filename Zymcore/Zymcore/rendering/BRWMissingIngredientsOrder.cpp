// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWMissingIngredientsOrder.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"
#include "rendering/BRWRecipeNeeds.h"
#include "rendering/BRWSuggestABeerGenerator.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWOrders.h"
#include "store/BRWSuppliers.h"

#include <unordered_map>

// Works out what several recipes or batches lack together and places it as an order. The needs are
// added up by ingredient UUID before the inventory is compared, because separate comparisons would
// count the same stock once for each recipe: with 5 in stock, two needs of 4 each look covered,
// yet together they are 3 short. A yeast not measured in commercial packs adds 1 instead of its
// amount, so three such recipes need 3. The index map keeps each ingredient's position in the
// merged list, which stays in order of first appearance.
Value BRWMissingIngredientsOrder::mergedShortfall(const Value &uuids)
{
    namespace Key = BRWRecordKeys;
    StoreContext *context = BRWCoreDataModel::sharedInstance().mainObjectContext();
    Value merged = Value::array();
    std::unordered_map<QString, int> indexByUUID;
    for (const Value &uuid : uuids.items()) {
        const Value required
            = BRWSuggestABeerGenerator::ingredientsRequiredForRecipeWithUUID(uuid.toString(), context, true);
        for (const Value &entry : required.items()) {
            const bool countsOnePack = entry[Key::IngredientType].toString() == Key::Yeast
                && entry[Key::YeastAmountType].toString() != Key::CommercialPack;
            const float packs = countsOnePack ? 1.0f : BRWRecipeNeeds::amountOf(entry[Key::Amount]);
            const QString identity = entry[Key::UUID].toString();
            const auto found = indexByUUID.find(identity);
            if (found != indexByUUID.end()) {
                Value existing = merged[found->second];
                existing.set(Key::Amount,
                    NumberText::fromFloat(BRWRecipeNeeds::amountOf(existing[Key::Amount]) + packs));
                continue;
            }
            indexByUUID.emplace(identity, merged.size());
            Value first = Value::dictionary();
            first.set(Key::UUID, identity);
            first.set(Key::Amount, countsOnePack ? Value(NumberText::fromFloat(1.0f)) : entry[Key::Amount]);
            first.set(Key::IngredientType, entry[Key::IngredientType]);
            merged.append(first);
        }
    }
    return BRWSuggestABeerGenerator::missingIngredients(merged, context);
}

BRWMissingIngredientsOrder::Result BRWMissingIngredientsOrder::orderFromFirstSupplier(const Value &uuids)
{
    const std::vector<BRWSummary> suppliers = BRWSuppliers::sharedInstance().summariesForAllSuppliers();
    // Tested before the shortfall is worked out, and needed because front() on an empty vector is
    // undefined.
    if (suppliers.empty())
        return { Outcome::NoSupplier, {} };
    const Value order = BRWOrders::sharedInstance().createOrderForSupplierWithUUID(
        suppliers.front().uuid(), mergedShortfall(uuids));
    // Anything but a dictionary means no order was made, so the UUID is read only after this test.
    if (!order.isDictionary())
        return { Outcome::NotMade, {} };
    return { Outcome::Ordered, order[BRWRecordKeys::UUID].toString() };
}
