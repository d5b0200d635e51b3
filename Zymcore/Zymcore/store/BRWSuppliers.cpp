// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWSuppliers.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"

// Holds the supplier library as one shared model and gives new supplier items their starting
// fields. The shared instance is made on first use and never deleted, so static destruction at
// exit cannot take it away.
BRWSuppliers &BRWSuppliers::sharedInstance()
{
    static BRWSuppliers *instance = new BRWSuppliers();
    return *instance;
}

BRWSuppliers::BRWSuppliers()
{
    setNameKeyInRecords(BRWRecordKeys::Name);
}

void BRWSuppliers::prepareNewItem(Value &item)
{
    item.set(BRWRecordKeys::Name, Value(localized("New Supplier")));
    for (const QString &key :
        { BRWRecordKeys::Homepage, BRWRecordKeys::Email, BRWRecordKeys::Location, BRWRecordKeys::Phone })
        item.set(key, Value(QString("")));
}
