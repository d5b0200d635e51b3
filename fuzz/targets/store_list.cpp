// SPDX-License-Identifier: GPL-3.0-or-later
// An earlier version's list file (the recipes, hops or styles of its data folder), as an import
// of that folder reads it: a record at a time, each within the values a record may make, and a
// library list whole, within the values a list may make.
#include "platform/PropertyList.h"
#include "platform/PropertyListRecords.h"
#include "platform/ValueBounds.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path
        = FuzzSupport::writeInput(QStringLiteral("list.plist"), FuzzSupport::bytes(data, size));
    PropertyListRecords records(path);
    PropertyListRecords::Record record;
    while (records.next(record)) {
        if (records.valuesOfLast() > ValueBounds::kMaximumValues)
            FuzzSupport::fail("a record made more values than a record may");
    }
    PropertyListRecords::survey(path);
    QString error;
    if (PropertyList::readStoreListFile(path, &error).isNull() && error.isEmpty())
        FuzzSupport::fail("a list was refused without a reason");
    return 0;
}
