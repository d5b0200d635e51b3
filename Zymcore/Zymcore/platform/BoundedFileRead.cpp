// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BoundedFileRead.h"

#include <QIODevice>

#include <algorithm>

namespace
{

// A file that tells no size, or has grown past the size it told, is read this much at a time.
constexpr qint64 kUntoldPortion = 64 * 1024;

} // namespace

BoundedFileRead::Outcome BoundedFileRead::readAll(
    QIODevice &device, qint64 bound, QByteArray *bytes, const std::function<bool()> &goesOn, qint64 portion)
{
    bytes->clear();
    for (;;) {
        if (goesOn && !goesOn()) {
            *bytes = QByteArray();
            return Outcome::Stopped;
        }
        // As much as the file says it still holds and a byte more (the end, or a file that holds
        // more than it said), never past a byte beyond the bound.
        const qint64 told = device.isSequential() ? 0 : device.size() - device.pos();
        const qint64 wanted
            = std::min({ portion, bound + 1 - qint64(bytes->size()), std::max(told + 1, kUntoldPortion) });
        const qsizetype at = bytes->size();
        bytes->resize(at + qsizetype(wanted));
        const qint64 got = device.read(bytes->data() + at, wanted);
        if (got < 0) {
            *bytes = QByteArray();
            return Outcome::Failed;
        }
        bytes->resize(at + qsizetype(got));
        if (bytes->size() > bound) {
            *bytes = QByteArray();
            return Outcome::TooLarge;
        }
        if (got == 0)
            return Outcome::Read;
    }
}
