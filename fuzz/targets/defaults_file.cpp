// SPDX-License-Identifier: GPL-3.0-or-later
// A file kept beside the settings (what a sync partner held at the last exchange among them), as
// anything that replaced it may leave it: read, or refused, within the values such a file may make.
// Only read: a file at that bound (2,000,000 values from a few kilobytes that share their parts)
// takes some six seconds of this build to read, and writing it again would take the input past
// the fuzzer's timeout; what the writer makes of a tree is fuzzed with the binary property lists.
#include "platform/DefaultsFiles.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path
        = FuzzSupport::writeInput(QStringLiteral("kept.plist"), FuzzSupport::bytes(data, size));
    DefaultsFiles::read(path, QStringLiteral("ItemsAtLastSync-peer"));
    return 0;
}
