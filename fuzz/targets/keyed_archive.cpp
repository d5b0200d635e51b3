// SPDX-License-Identifier: GPL-3.0-or-later
// Keyed archives of stored recipes and batches: the unarchiver reads with the value classes only,
// and a tree it reads must archive again and read back the same.
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    QString error;
    const Value tree = KeyedUnarchiver::unarchivedValue(input, KeyedUnarchiver::valueClasses(), &error);
    if (tree.isNull())
        return 0;
    const QByteArray again = KeyedArchiver::archivedData(tree, PropertyList::Format::Binary, &error);
    if (again.isEmpty())
        return 0;
    QString readError;
    const Value back = KeyedUnarchiver::unarchivedValue(again, KeyedUnarchiver::valueClasses(), &readError);
    if (!FuzzSupport::sameTree(back, tree))
        FuzzSupport::fail("archived tree does not read back equal");
    return 0;
}
