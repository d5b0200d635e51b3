// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

// Any C library header says which C library this is (it defines __GLIBC__ for glibc).
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

void FreedMemory::giveBack()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
