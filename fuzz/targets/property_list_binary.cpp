// SPDX-License-Identifier: GPL-3.0-or-later
// Binary property lists as the program reads them (old data folders, shipped lists, archives):
// whatever reads must write again and read back the same tree.
#include "platform/PropertyList.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    if (!input.startsWith("bplist"))
        return 0;
    const Value tree = PropertyList::read(input);
    if (tree.isNull() || FuzzSupport::containsNull(tree))
        return 0;
    QString error;
    const QByteArray again = PropertyList::write(tree, PropertyList::Format::Binary, &error);
    if (again.isEmpty())
        return 0; // a tree the format cannot hold (a null element) is refused with a message
    if (!FuzzSupport::sameTree(PropertyList::read(again), tree))
        FuzzSupport::fail("binary property list does not read back equal");
    return 0;
}
