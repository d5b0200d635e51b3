// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWLibraryMatchingScope.h"

#include <map>

namespace
{

// Shares library reads among nested scopes through one static record, keyed by the library's
// address. Each constructor raises the depth and each destructor lowers it; at zero the map is
// emptied. With no scope alive, a lookup just calls the reader.
struct Reads {
    int depth = 0;
    std::map<const void *, Value> items;
};

Reads &reads()
{
    static Reads shared;
    return shared;
}

} // namespace

BRWLibraryMatchingScope::BRWLibraryMatchingScope()
{
    ++reads().depth;
}

BRWLibraryMatchingScope::~BRWLibraryMatchingScope()
{
    if (--reads().depth == 0)
        reads().items.clear();
}

bool BRWLibraryMatchingScope::isActive()
{
    return reads().depth > 0;
}

Value BRWLibraryMatchingScope::itemsOfLibrary(const void *library, const std::function<Value()> &read)
{
    if (!isActive())
        return read();
    auto found = reads().items.find(library);
    if (found == reads().items.end())
        found = reads().items.emplace(library, read()).first;
    return found->second;
}
