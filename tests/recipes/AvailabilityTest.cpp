// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AlertService.h"
#include "platform/UndoManager.h"
#include "recipes/BRWAvailabilitiesEngine.h"
#include "recipes/BRWRecipeServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>

namespace
{

const char *kHop = "A0000000-0000-4000-8000-000000000001";
const char *kMalt = "A0000000-0000-4000-8000-000000000002";
const char *kYeast = "A0000000-0000-4000-8000-000000000003";
const char *kSpice = "A0000000-0000-4000-8000-000000000004";

Value lot(
    const QString &uuid, const QString &stock, const QString &expires, Value extra = Value::dictionary())
{
    Value l = Value::dictionary({ { "UUID", uuid }, { "BatchName", uuid }, { "AmountInStock", stock },
        { "Cost", "10" }, { "ExpiresOn", expires } });
    for (const auto &[k, v] : extra.map())
        l.set(k, v);
    return l;
}

Value item(const QString &uuid, const QString &name, const QString &type, Value lots)
{
    double total = 0;
    for (const Value &l : lots.items())
        total += l["AmountInStock"].doubleValue();
    return Value::dictionary({ { "UUID", uuid }, { "Ingredient", name }, { "IngredientType", type },
        { "AmountInStock", QString::number(total) }, { "Batches", lots } });
}

// The fixture inventory: three lots of a hop in two forms (listed latest expiry first), a malt in
// two lots of different colour, a yeast, and a spice in three lots.
std::map<QString, Value> fixtureInventory()
{
    std::map<QString, Value> inv;
    inv[kHop] = item(kHop, "Cascade", "Hop",
        Value::array({ lot("H-SEP", "100", "2027-09",
                           Value::dictionary({ { "Form", "Whole" }, { "Alpha", "6.0" } })),
            lot("H-JUN", "50", "2027-06", Value::dictionary({ { "Form", "Pellet" }, { "Alpha", "7.5" } })),
            lot("H-MAR", "30", "2027-03",
                Value::dictionary({ { "Form", "Pellet" }, { "Alpha", "8.0" } })) }));
    inv[kMalt] = item(kMalt, "Maris Otter", "Fermentable",
        Value::array({ lot("M-SEP", "500", "2027-09",
                           Value::dictionary({ { "Color", "8" }, { "Extract", "80" } })),
            lot("M-MAR", "300", "2027-03", Value::dictionary({ { "Color", "3" }, { "Extract", "82" } })) }));
    inv[kYeast] = item(kYeast, "US-05", "Yeast", Value::array({ lot("Y-1", "3", "2027-05") }));
    inv[kSpice] = item(kSpice, "Coriander", "Other",
        Value::array({ lot("S-SEP", "100", "2027-09"), lot("S-JUN", "100", "2027-06"),
            lot("S-MAR", "100", "2027-03") }));
    return inv;
}

Value addition(const QString &uuid, const QString &amount, Value extra = Value::dictionary())
{
    Value a = Value::dictionary({ { "UUID", uuid }, { "Amount", amount }, { "IngredientDeducted", "0" } });
    for (const auto &[k, v] : extra.map())
        a.set(k, v);
    return a;
}

class Availability : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inventory = fixtureInventory();
        BRWRecipeServices::reset();
        BRWRecipeServices &s = BRWRecipeServices::current();
        s.inventoryItemWithUUID = [this](const QString &uuid) {
            auto it = inventory.find(uuid);
            return it == inventory.end() ? Value() : it->second.mutableCopy();
        };
        s.inventoryItemsWithUUIDs = [this](const QStringList &uuids) {
            Value items = Value::dictionary();
            for (const QString &uuid : uuids)
                if (auto it = inventory.find(uuid); it != inventory.end())
                    items.set(uuid, it->second.mutableCopy());
            return items;
        };
        s.storeInventoryItem = [this](Value item) {
            const QString uuid = item["UUID"].toString();
            const Value old = inventory[uuid];
            if (old == item)
                return;
            inventory[uuid] = item.duplicate();
            undo.registerUndo([this, uuid, old] { inventory[uuid] = old; });
        };
        s.storeBatch = [this](Value b) {
            const Value old = storedBatch;
            storedBatch = b.duplicate();
            undo.registerUndo([this, old] { storedBatch = old; });
        };
        s.amountOnOrderForIngredientWithUUID = [](const QString &) { return QStringLiteral("0"); };
        s.undoManager = [this] { return &undo; };
        s.save = [this] {
            ++saves;
            return true;
        };
        s.recalculateBeerRecipe = [this](Value) { ++recalculations; };
        AlertService::clearRecorded();
        batch = Value::dictionary({ { "AdjustedInventory", "0" },
            { "ModifiedRecipe", Value::dictionary({ { "ExpectedIBU", "40" } }) } });
        for (const char *key :
            { "FermentableIngredients", "HopIngredients", "OtherIngredients", "YeastIngredients" })
            batch["ModifiedRecipe"].set(key, Value::array());
        engine.setBatch(batch);
    }
    void TearDown() override { BRWRecipeServices::reset(); }

    Value additions(const char *key) { return batch["ModifiedRecipe"][key]; }
    BRWAvailabilitiesEngine::Advisories recalc()
    {
        BRWAvailabilitiesEngine::Advisories advisories;
        engine.recalculateAvailabilitiesWithAdvisories(&advisories);
        return advisories;
    }
    QStringList draws(const Value &a)
    {
        QStringList out;
        for (const Value &e : a["Batches"].items())
            out << QString::number(e["Amount"].doubleValue());
        return out;
    }
    void hopOnly(Value lots) { inventory[kHop] = item(kHop, "Cascade", "Hop", lots); }

    std::map<QString, Value> inventory;
    Value batch;
    Value storedBatch;
    UndoManager undo;
    int saves = 0;
    int recalculations = 0;
    BRWAvailabilitiesEngine &engine = BRWAvailabilitiesEngine::sharedInstance();
};

} // namespace

TEST_F(Availability, FermentableDrawsEarliestExpiryFirstAndMixesColourAndExtract)
{
    additions("FermentableIngredients").append(addition(kMalt, "500"));
    recalc();
    const Value a = additions("FermentableIngredients")[0];
    EXPECT_EQ(draws(a), QStringList({ "200", "300" }));
    EXPECT_EQ(a["Batches"][0]["UUID"].toString(), "M-SEP");
    EXPECT_NEAR(a["Color"].doubleValue(), 5.0, 1e-5);
    EXPECT_NEAR(a["Extract"].doubleValue(), (80 * 200 + 82 * 300) / 500.0, 1e-4);
    EXPECT_EQ(
        engine.availabilityOfIngredientInRecipeAtIndex(0, "FermentableIngredients"), BRWIngredientAvailable);
}

TEST_F(Availability, ThreeLotsAreDrainedInExpiryOrder)
{
    additions("OtherIngredients").append(addition(kSpice, "250"));
    recalc();
    EXPECT_EQ(draws(additions("OtherIngredients")[0]), QStringList({ "50", "100", "100" }));
}

TEST_F(Availability, HalfAUnitOfShortfallStillCountsAsAvailable)
{
    struct Case {
        QString amount;
        bool hasLots;
        BRWIngredientAvailability expected;
    };
    for (const Case &c : { Case { "800.4", true, BRWIngredientAvailable },
             Case { "800.6", false, BRWIngredientShort }, Case { "800", true, BRWIngredientAvailable } }) {
        batch["ModifiedRecipe"].set("FermentableIngredients", Value::array({ addition(kMalt, c.amount) }));
        recalc();
        EXPECT_EQ(additions("FermentableIngredients")[0]["Batches"].isArray(), c.hasLots)
            << c.amount.toStdString();
        EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(0, "FermentableIngredients"), c.expected)
            << c.amount.toStdString();
    }
}

TEST_F(Availability, TwoAdditionsShareOneItemsStock)
{
    inventory[kSpice] = item(kSpice, "Coriander", "Other", Value::array({ lot("S-ONE", "100", "2027-01") }));
    batch["ModifiedRecipe"].set(
        "OtherIngredients", Value::array({ addition(kSpice, "60"), addition(kSpice, "60") }));
    recalc();
    EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(0, "OtherIngredients"), BRWIngredientAvailable);
    EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(1, "OtherIngredients"), BRWIngredientShort);
    EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(2, "OtherIngredients"), BRWIngredientShort);
    EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(0, "NoSuchArray"), BRWIngredientShort);
}

TEST_F(Availability, SlurryYeastIsAvailableAndDrawsNothing)
{
    additions("YeastIngredients")
        .append(addition(kYeast, "2", Value::dictionary({ { "YeastAmountType", "Slurry" } })));
    additions("YeastIngredients")
        .append(addition(kYeast, "2", Value::dictionary({ { "YeastAmountType", "Commercial Pack" } })));
    recalc();
    EXPECT_EQ(draws(additions("YeastIngredients")[0]), QStringList({ "0" }));
    EXPECT_EQ(draws(additions("YeastIngredients")[1]), QStringList({ "2" }));
    EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(0, "YeastIngredients"), BRWIngredientAvailable);
    EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(1, "YeastIngredients"), BRWIngredientAvailable);
}

TEST_F(Availability, StoredLotListsAreKeptWhenTheyMatchAndRedrawnWhenNot)
{
    additions("FermentableIngredients").append(addition(kMalt, "100"));
    recalc();
    Value a = additions("FermentableIngredients")[0];
    a["Batches"][1].set("Cost", "999");
    a["Batches"][1].set("Amount", "100.000000");
    inventory[kMalt]["Batches"][1].set("Cost", "12");
    recalc();
    EXPECT_EQ(a["Batches"][1]["Cost"].toString(), "12"); // cost refreshed, list kept

    // A lot that no longer exists: the list is dropped and drawn again from what is there.
    a["Batches"][1].set("UUID", "GONE");
    recalc();
    EXPECT_EQ(a["Batches"][1]["UUID"].toString(), "M-MAR");
    EXPECT_EQ(draws(a), QStringList({ "0", "100" }));
}

TEST_F(Availability, HopFormSubstitutionCases)
{
    struct Case {
        const char *name;
        Value lots;
        Value hop;
        QString amount, alpha, form;
        QStringList draws;
        int advisories;
        QString messageStart;
    };
    auto whole = [](const char *id, const char *stock, const char *alpha) {
        return lot(id, stock, "2027-01", Value::dictionary({ { "Form", "Whole" }, { "Alpha", alpha } }));
    };
    auto pellet = [](const char *id, const char *stock, const char *alpha) {
        return lot(id, stock, "2027-01", Value::dictionary({ { "Form", "Pellet" }, { "Alpha", alpha } }));
    };
    auto hop = [](const char *amount, const char *alpha, const char *form, const char *ibu) {
        return addition(kHop, amount,
            Value::dictionary({ { "Alpha", alpha }, { "Form", form }, { "IBUForAddition", ibu } }));
    };
    const Case cases[] = {
        { "significant, pellet short", Value::array({ whole("W", "100", "6.0") }),
            hop("30", "5.0", "Loose Pellet Hops", "20"), "27.5", "6.0", "Loose Whole Hops", { "27.5" }, 1,
            "The hop form for an addition of Cascade hops has changed as there was insufficient of the "
            "preferred "
            "form in stock. It has been changed to Loose Whole Hops" },
        { "significant, pellet sufficient", Value::array({ pellet("P", "100", "7.5") }),
            hop("30", "5.0", "Loose Pellet Hops", "20"), "20", "7.5", "Loose Pellet Hops", { "20" }, 0, "" },
        { "by weight, pellet short", Value::array({ whole("W", "20", "6.0"), pellet("P", "4", "8.0") }),
            hop("10", "5.0", "Loose Pellet Hops", "1"), "10", "6.0", "Loose Whole Hops", { "10", "0" }, 1,
            "The form of Cascade hops has changed to Loose Whole Hops as there was insufficient of the "
            "preferred "
            "form in stock." },
        { "by weight, bagged", Value::array({ whole("W", "20", "6.0"), pellet("P", "4", "8.0") }),
            hop("10", "5.0", "Bagged Pellet Hops", "1"), "10", "6.0", "Bagged Whole Hops", { "10", "0" }, 1,
            "The form of Cascade hops has changed to Bagged Whole Hops" },
        { "by weight, a tied mix", Value::array({ whole("W", "3", "6.0"), pellet("P", "3", "8.0") }),
            hop("6", "5.0", "Loose Pellet Hops", "1"), "6", "7.0", "Loose Whole Hops", { "3", "3" }, 1,
            "The form" },
        { "more than all lots", Value::array({ whole("W", "3", "6.0") }),
            hop("6", "5.0", "Loose Pellet Hops", "1"), "6", "5.0", "Loose Pellet Hops", {}, 0, "" },
    };
    for (const Case &c : cases) {
        hopOnly(c.lots);
        batch["ModifiedRecipe"].set("HopIngredients", Value::array({ c.hop.duplicate() }));
        const auto advisories = recalc();
        const Value a = additions("HopIngredients")[0];
        EXPECT_NEAR(a["Amount"].doubleValue(), c.amount.toDouble(), 1e-3) << c.name;
        EXPECT_NEAR(a["Alpha"].doubleValue(), c.alpha.toDouble(), 1e-3) << c.name;
        EXPECT_EQ(a["Form"].toString(), c.form) << c.name;
        EXPECT_EQ(draws(a), c.draws) << c.name;
        ASSERT_EQ(int(advisories.size()), c.advisories) << c.name;
        if (c.advisories) {
            EXPECT_EQ(advisories[0].title, "Hop Form Changed");
            EXPECT_TRUE(advisories[0].message.startsWith(c.messageStart))
                << advisories[0].message.toStdString();
        }
    }
}

TEST_F(Availability, TheFixtureHopDrawsItsBitternessFromBothPelletLots)
{
    additions("HopIngredients")
        .append(addition(kHop, "60",
            Value::dictionary(
                { { "Alpha", "7.0" }, { "Form", "Loose Pellet Hops" }, { "IBUForAddition", "30" } })));
    const auto advisories = recalc();
    const Value a = additions("HopIngredients")[0];
    // 420 alpha units: 30 g at 8.0 (240) from the earliest lot, then 24 g at 7.5 (180).
    EXPECT_EQ(draws(a), QStringList({ "0", "24", "30" }));
    EXPECT_NEAR(a["Amount"].doubleValue(), 54, 1e-4);
    EXPECT_NEAR(a["Alpha"].doubleValue(), 420.0 / 54, 1e-4);
    EXPECT_TRUE(advisories.empty());
    EXPECT_GT(recalculations, 0);
}

TEST_F(Availability, WithoutAPlaceAdvisoriesStayInMessages)
{
    hopOnly(Value::array(
        { lot("W", "100", "2027-01", Value::dictionary({ { "Form", "Whole" }, { "Alpha", "6" } })) }));
    additions("HopIngredients")
        .append(
            addition(kHop, "10", Value::dictionary({ { "Alpha", "5" }, { "Form", "Loose Pellet Hops" } })));
    EXPECT_FALSE(engine.recalculateAvailabilitiesWithAdvisories(nullptr));
    ASSERT_TRUE(engine.messages().has_value());
    EXPECT_EQ(engine.messages()->size(), 1u);
}

TEST_F(Availability, AdvisoriesShowAsOneAlert)
{
    engine.presentAdvisories({}, true);
    EXPECT_TRUE(AlertService::recorded().isEmpty());
    engine.presentAdvisories({ BRWAvailabilitiesAdvisory::advisoryWithTitle("First", "one"),
                                 BRWAvailabilitiesAdvisory::advisoryWithTitle("Second", "two") },
        false);
    EXPECT_TRUE(AlertService::recorded().isEmpty()); // deferred to the next turn of the event loop
    QCoreApplication::processEvents();
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded()[0].title, "First");
    EXPECT_EQ(AlertService::recorded()[0].message, "one\n\ntwo");
    EXPECT_EQ(AlertService::recorded()[0].buttons, QStringList({ "OK" }));
}

TEST_F(Availability, AnAdjustedBatchAnswersThreeForEveryAddition)
{
    additions("FermentableIngredients").append(addition("UNKNOWN", "5"));
    recalc();
    batch.set("AdjustedInventory", "1");
    EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(0, "FermentableIngredients"),
        BRWIngredientAlreadyAdjusted);
    EXPECT_EQ(
        engine.availabilityOfIngredientInRecipeAtIndex(7, "HopIngredients"), BRWIngredientAlreadyAdjusted);
}

TEST_F(Availability, DeductionIsOneUndoStepWithOneSave)
{
    additions("FermentableIngredients").append(addition(kMalt, "500"));
    additions("OtherIngredients").append(addition(kSpice, "150"));
    additions("YeastIngredients")
        .append(addition(kYeast, "1", Value::dictionary({ { "YeastAmountType", "Commercial Pack" } })));
    recalc();
    const auto before = inventory;
    engine.adjustInventoryForBatchAndSave();

    EXPECT_EQ(saves, 1);
    EXPECT_EQ(undo.undoCount(), 1);
    EXPECT_EQ(undo.undoActionName(), "Adjust Inventory");
    EXPECT_EQ(batch["AdjustedInventory"].toString(), "1");
    EXPECT_EQ(storedBatch["AdjustedInventory"].toString(), "1");
    for (const char *key : { "FermentableIngredients", "OtherIngredients", "YeastIngredients" })
        EXPECT_EQ(additions(key)[0]["IngredientDeducted"].toString(), "1") << key;
    // The malt's earliest lot is gone, 200 g taken off the other; the spice loses one lot whole.
    ASSERT_EQ(inventory[kMalt]["Batches"].size(), 1);
    EXPECT_EQ(inventory[kMalt]["Batches"][0]["UUID"].toString(), "M-SEP");
    EXPECT_NEAR(inventory[kMalt]["Batches"][0]["AmountInStock"].doubleValue(), 300, 1e-4);
    EXPECT_EQ(inventory[kSpice]["Batches"].size(), 2);
    EXPECT_NEAR(inventory[kSpice]["Batches"][1]["AmountInStock"].doubleValue(), 50, 1e-4);
    EXPECT_NEAR(inventory[kYeast]["Batches"][0]["AmountInStock"].doubleValue(), 2, 1e-4);

    // Deducting again takes nothing more.
    const auto afterFirst = inventory;
    engine.adjustInventoryForBatchAndSave();
    EXPECT_EQ(inventory[kMalt], afterFirst.at(kMalt));
    EXPECT_EQ(inventory[kSpice], afterFirst.at(kSpice));

    // One undo per deduction brings stock and batch back together.
    undo.undo();
    undo.undo();
    EXPECT_EQ(inventory[kMalt], before.at(kMalt));
    EXPECT_EQ(inventory[kSpice], before.at(kSpice));
    EXPECT_TRUE(storedBatch.isNull());
}

TEST_F(Availability, BadInputIsShortNeverACrashNeverNegativeStock)
{
    inventory["A0000000-0000-4000-8000-00000000000E"]
        = item("A0000000-0000-4000-8000-00000000000E", "Empty", "Other", Value::array());
    inventory["A0000000-0000-4000-8000-00000000000E"].set("AmountInStock", "50");
    Value others = Value::array({
        addition("NO-SUCH-INGREDIENT", "10"),
        addition(kSpice, "abc"),
        addition(kSpice, "-40"),
        addition(kSpice, "1e999"),
        addition("A0000000-0000-4000-8000-00000000000E", "5"),
        Value::dictionary({ { "UUID", kSpice }, { "Amount", Value::array() } }),
        addition(kSpice, "20", Value::dictionary({ { "Batches", "not a list" } })),
    });
    batch["ModifiedRecipe"].set("OtherIngredients", others);
    batch["ModifiedRecipe"].set("HopIngredients",
        Value::array({ addition(kHop, "nan", Value::dictionary({ { "Form", "Loose Pellet Hops" } })) }));
    recalc();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(unsigned(i), "OtherIngredients"),
            BRWIngredientShort)
            << i;
    EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(6, "OtherIngredients"), BRWIngredientAvailable);
    EXPECT_EQ(engine.availabilityOfIngredientInRecipeAtIndex(0, "HopIngredients"), BRWIngredientShort);

    engine.adjustInventoryForBatchAndSave();
    for (const auto &[uuid, stored] : inventory) {
        EXPECT_GE(stored["AmountInStock"].doubleValue(), 0) << uuid.toStdString();
        for (const Value &l : stored["Batches"].items())
            EXPECT_GE(l["AmountInStock"].doubleValue(), 0) << uuid.toStdString();
    }
    // Only the one sound addition drew from the spice.
    EXPECT_NEAR(inventory[kSpice]["Batches"][2]["AmountInStock"].doubleValue(), 80, 1e-4);
}

TEST_F(Availability, AutoAdjustKeepsEarlierAdditionsAndRedrawsTheEditedOne)
{
    batch["ModifiedRecipe"].set(
        "OtherIngredients", Value::array({ addition(kSpice, "120"), addition(kSpice, "50") }));
    recalc();
    Value first = additions("OtherIngredients")[0];
    Value second = additions("OtherIngredients")[1];
    EXPECT_EQ(draws(second), QStringList({ "0", "50", "0" }));
    second.set("Amount", "150");
    Value working = Value::dictionary();
    EXPECT_TRUE(
        engine.autoAdjustAllInstancesOfIngredient(second, 1, additions("OtherIngredients"), working, true));
    EXPECT_EQ(draws(first), QStringList({ "0", "20", "100" }));
    // The edited addition sees only what the first one left: 80 g in June, 100 g in September.
    EXPECT_EQ(draws(second), QStringList({ "70", "80", "0" }));
    EXPECT_FALSE(
        engine.autoAdjustAllInstancesOfIngredient(second, 5, additions("OtherIngredients"), working, true));
}
