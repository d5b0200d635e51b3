// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void FreedMemory::giveBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
