// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWWirelessState.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QVariant>

namespace
{

const char *const kService = "org.freedesktop.NetworkManager";
const char *const kPath = "/org/freedesktop/NetworkManager";
// A local service answers at once; never hold the main thread for long.
constexpr int kTimeoutMs = 1000;

bool networkManagerRunning()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(QString::fromLatin1(kService)).value();
}

std::optional<QVariant> property(const QString &path, const QString &interface, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), path,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
}

} // namespace

std::optional<bool> BRWWirelessState::wirelessEnabled()
{
    if (!networkManagerRunning())
        return std::nullopt;
    const auto enabled = property(
        QString::fromLatin1(kPath), QString::fromLatin1(kService), QStringLiteral("WirelessEnabled"));
    if (!enabled)
        return std::nullopt;
    return enabled->toBool();
}

std::optional<bool> BRWWirelessState::wirelessConnected()
{
    if (!networkManagerRunning())
        return std::nullopt;
    const auto active = property(
        QString::fromLatin1(kPath), QString::fromLatin1(kService), QStringLiteral("ActiveConnections"));
    if (!active)
        return std::nullopt;
    QList<QDBusObjectPath> paths;
    const QDBusArgument argument = active->value<QDBusArgument>();
    argument >> paths;
    const QString activeInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
    for (const QDBusObjectPath &path : paths) {
        const auto type = property(
            path.path(), activeInterface, QStringLiteral("Type")); // not a record key: a D-Bus property
        const auto state = property(path.path(), activeInterface, QStringLiteral("State"));
        // State 2 is "activated".
        if (type && state && type->toString() == QLatin1String("802-11-wireless") && state->toUInt() == 2)
            return true;
    }
    return false;
}
