// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWSuppliers.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"

BRWSuppliers &BRWSuppliers::sharedInstance()
{
    static BRWSuppliers *instance = new BRWSuppliers();
    return *instance;
}

BRWSuppliers::BRWSuppliers()
{
    setNameKeyInRecords(QStringLiteral("Name"));
}

void BRWSuppliers::prepareNewItem(Value &item)
{
    item.set(BRWRecordKeys::Name, Value(localized("New Supplier")));
    for (const char *key : { "Homepage", "Email", "Location", "Phone" })
        item.set(QString::fromLatin1(key), Value(QString("")));
}
