// SPDX-License-Identifier: GPL-3.0-or-later
// XML property lists (ZMR recipe files, old data folders): whatever reads must write again and
// read back the same tree (dates lose their fraction in XML, so they are compared after one trip).
#include "platform/PropertyList.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    if (input.startsWith("bplist"))
        return 0;
    const Value tree = PropertyList::read(input);
    if (tree.isNull() || FuzzSupport::containsNull(tree))
        return 0;
    const QByteArray once = PropertyList::write(tree, PropertyList::Format::XML);
    if (once.isEmpty())
        return 0;
    const Value first = PropertyList::read(once);
    if (first.isNull())
        FuzzSupport::fail("written XML property list does not read");
    const QByteArray twice = PropertyList::write(first, PropertyList::Format::XML);
    if (!FuzzSupport::sameTree(PropertyList::read(twice), first))
        FuzzSupport::fail("XML property list does not read back equal");
    return 0;
}
