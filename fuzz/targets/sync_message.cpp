// SPDX-License-Identifier: GPL-3.0-or-later
// The body of one sync frame: a keyed archive that must hold an "MTMessage" and nothing else.
// A message read must archive again and read back with the same tag and payload, and its payload
// is read as the exchange reads it.
#include "support/FuzzSupport.h"
#include "sync/MTMessage.h"
#include "sync/SyncVocabulary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<MTMessage> message = MTMessage::fromArchivedData(FuzzSupport::bytes(data, size));
    if (!message)
        return 0;
    const std::optional<MTMessage> back = MTMessage::fromArchivedData(message->archivedData());
    if (!back || back->tag() != message->tag() || back->dataContent() != message->dataContent())
        FuzzSupport::fail("sync message does not read back equal");
    SyncVocabulary::dictionaryFromData(message->dataContent());
    return 0;
}
