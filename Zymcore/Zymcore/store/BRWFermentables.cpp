// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWFermentables.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"

// Gives access to the one shared fermentable library and sets the starting values of a new item.
// The instance is made at the first call and is not destroyed, so it stays usable while other
// statics are torn down at exit.
BRWFermentables &BRWFermentables::sharedInstance()
{
    static BRWFermentables *instance = new BRWFermentables();
    return *instance;
}

BRWFermentables::BRWFermentables()
{
    setNameKeyInRecords(BRWRecordKeys::Ingredient);
}

void BRWFermentables::prepareNewItem(Value &item)
{
    item.set(BRWRecordKeys::Ingredient, Value(localized("New Ingredient")));
    // Numbers go in as float text, the form the entity stores: 75 becomes "75.000000".
    item.set(BRWRecordKeys::Extract, Value(NumberText::fromFloat(75)));
    item.set(BRWRecordKeys::Moisture, Value(NumberText::fromFloat(0)));
    item.set(BRWRecordKeys::Color, Value(NumberText::fromFloat(0)));
    item.set(BRWRecordKeys::IsGrain, Value(QStringLiteral("1")));
    item.set(BRWRecordKeys::MustBeMashed, Value(QStringLiteral("1")));
    // Empty but not null, so the key holds text.
    item.set(BRWRecordKeys::Description, Value(QString("")));
}
