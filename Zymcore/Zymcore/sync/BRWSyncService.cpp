// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncService.h"

int BRWSyncService::deviceType() const
{
    const QByteArray device = txt.value(QStringLiteral("Device"));
    if (device == "Mac")
        return 0;
    if (device == "iPhone")
        return 1;
    if (device == "iPad")
        return 2;
    return 3;
}

QByteArray BRWSyncService::deviceTypeText(int type)
{
    switch (type) {
    case 0:
        return QByteArrayLiteral("Mac");
    case 1:
        return QByteArrayLiteral("iPhone");
    case 2:
        return QByteArrayLiteral("iPad");
    default:
        return QByteArray();
    }
}
