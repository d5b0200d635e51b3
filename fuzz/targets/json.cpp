// SPDX-License-Identifier: GPL-3.0-or-later
// JSON text (zm2 files, ingredient packs, sync payloads): what reads must write again, compact
// and pretty, and read back the same.
#include "platform/Json.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Value tree = Json::parse(FuzzSupport::bytes(data, size));
    if (tree.isNull() || !Json::isValidJSONObject(tree))
        return 0;
    for (bool pretty : { false, true }) {
        const QByteArray text = Json::serialize(tree, pretty);
        if (text.isEmpty())
            FuzzSupport::fail("a valid JSON tree did not serialize");
        if (!FuzzSupport::sameTree(Json::parse(text), tree))
            FuzzSupport::fail("JSON does not read back equal");
    }
    return 0;
}
