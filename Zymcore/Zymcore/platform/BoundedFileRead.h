// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

class QIODevice;

// Reads a file from outside the program within a bound. The size looked at before the read says
// nothing of what the read finds: another program may still be writing the file, and some files
// (the system's own under /proc, some network file systems) tell no size at all. So the read
// itself stops a byte past the bound, and a file that held more is refused, whatever its size said.
// Nothing is set aside for the bound itself: a small file costs what it holds.
class BoundedFileRead
{
public:
    enum class Outcome {
        Read, // the whole file, within the bound
        TooLarge, // it held more than the bound: nothing is kept
        Stopped, // goesOn answered false: nothing is kept
        Failed, // the device could not be read
    };

    // Reads what the open device holds from where it stands, `portion` bytes at a time, asking
    // goesOn (when given) before each portion.
    static Outcome readAll(QIODevice &device, qint64 bound, QByteArray *bytes,
        const std::function<bool()> &goesOn = {}, qint64 portion = kPortion);

    static constexpr qint64 kPortion = 4LL * 1024 * 1024;
};
