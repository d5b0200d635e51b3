// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWHops.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"

// Gives access to the one shared hop library, made at first use and kept until exit, and sets the
// starting values of a new hop, with its alpha as float text.
BRWHops &BRWHops::sharedInstance()
{
    static BRWHops *instance = new BRWHops();
    return *instance;
}

BRWHops::BRWHops()
{
    setNameKeyInRecords(BRWRecordKeys::Variety);
}

void BRWHops::prepareNewItem(Value &item)
{
    item.set(BRWRecordKeys::Variety, Value(localized("New Hop")));
    item.set(BRWRecordKeys::Alpha, Value(NumberText::fromFloat(0)));
    item.set(BRWRecordKeys::Description, Value(QString("")));
}
