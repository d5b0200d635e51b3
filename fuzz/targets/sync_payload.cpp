// SPDX-License-Identifier: GPL-3.0-or-later
// The payload of a sync message as the exchange reads it (JSON text within the values a peer's
// payload may make, long texts cut), then through the check of each step that uses one: a clean
// copy a check hands out passes the same check again unchanged.
#include "support/FuzzSupport.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/SyncVocabulary.h"

namespace
{

template <typename Check> void checkTwice(Check check, const Value &payload)
{
    const std::optional<Value> clean = check(payload);
    if (!clean)
        return;
    const std::optional<Value> again = check(*clean);
    if (!again || !FuzzSupport::sameTree(*again, *clean))
        FuzzSupport::fail("a clean payload does not pass its check unchanged");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Value payload = SyncVocabulary::dictionaryFromData(FuzzSupport::bytes(data, size));
    if (payload.isNull())
        return 0;
    checkTwice(&BRWSyncPayloads::deviceInfo, payload);
    checkTwice(&BRWSyncPayloads::libraryDictionary, payload);
    checkTwice(&BRWSyncPayloads::recipeIndex, payload);
    checkTwice(&BRWSyncPayloads::groupsList, payload);
    checkTwice(&BRWSyncPayloads::listItem, payload);
    const Value index = BRWSyncPayloads::libraryIndex(payload);
    if (!FuzzSupport::sameTree(BRWSyncPayloads::libraryIndex(index), index))
        FuzzSupport::fail("a library index does not pass its check unchanged");
    BRWSyncPayloads::dateLastModified(payload);
    return 0;
}
