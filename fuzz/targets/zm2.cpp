// SPDX-License-Identifier: GPL-3.0-or-later
// A zm2 file as the program imports it (see ImportHarness).
#include "support/FuzzSupport.h"
#include "support/ImportHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ImportHarness::importBytes(QStringLiteral("zm2"), FuzzSupport::bytes(data, size));
    return 0;
}
