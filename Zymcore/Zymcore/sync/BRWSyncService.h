// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>

// One DNS-SD service as the sync sides see it: its name, type and domain, and once resolved its
// port, addresses and TXT record.
struct BRWSyncService {
    QString name;
    QString type;
    QString domain;
    quint16 port = 0;
    QList<QHostAddress> addresses;
    QMap<QString, QByteArray> txt;

    // Identifies the service on the network (name, type and domain).
    QString key() const { return name + QLatin1Char('\x1f') + type + QLatin1Char('\x1f') + domain; }
    // The TXT fields the sync service publishes.
    // not a record key: a field of the service's TXT record
    QString uuid() const { return QString::fromUtf8(txt.value(QStringLiteral("UUID"))); }
    QString bundleIdentifier() const
    {
        return QString::fromUtf8(txt.value(QStringLiteral("CFBundleIdentifier")));
    }
    // "Device" as a number: "Mac" 0, "iPhone" 1, "iPad" 2, anything else 3.
    int deviceType() const;
    static QByteArray deviceTypeText(int type);
    QString partnerID() const { return uuid() + QLatin1Char('-') + bundleIdentifier(); }
};
