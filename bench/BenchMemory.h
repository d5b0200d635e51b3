// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmark's own process holds, from the kernel's account of it.
#pragma once

#include <QByteArray>
#include <QFile>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace BenchMemory
{

// The program's resident memory ("VmRSS:"), or its peak since the last reset ("VmHWM:"), in
// megabytes.
inline double residentMB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// What the C library's heap has in use, in megabytes, summed over every thread's part of it (0 where
// the C library does not tell).
inline double heapInUseMB()
{
#ifdef __GLIBC__
    return double(mallinfo2().uordblks) / (1024 * 1024);
#else
    return 0;
#endif
}

// Forgets the peak so far (the kernel's peak then starts from what is resident now).
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace BenchMemory
