// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserFileMode.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/types.h>

namespace
{

// The umask as /proc tells it ("Umask:\t0022"): reading it there leaves it unchanged, where
// umask() would have to set it for a moment while other threads may be creating files.
bool umaskFromProc(mode_t &mask)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // The status file is a few dozen short lines; the umask is among the first.
    for (int line = 0; line < 64 && !status.atEnd(); ++line) {
        const QByteArray text = status.readLine(256);
        if (!text.startsWith("Umask:"))
            continue;
        bool ok = false;
        const unsigned value = text.mid(6).trimmed().toUInt(&ok, 8);
        if (!ok || value > 0777)
            return false;
        mask = mode_t(value);
        return true;
    }
    return false;
}

} // namespace

unsigned UserFileMode::mode()
{
    mode_t mask = 0;
    if (!umaskFromProc(mask)) {
        mask = ::umask(022);
        ::umask(mask);
    }
    return 0666u & ~unsigned(mask);
}

bool UserFileMode::apply(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    return !name.isEmpty() && ::chmod(name.constData(), mode_t(mode())) == 0;
}
