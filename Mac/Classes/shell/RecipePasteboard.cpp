// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RecipePasteboard.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/Value.h"

#include <QMimeData>
#include <QRegularExpression>

const QString RecipePasteboard::Type = QStringLiteral("BRWRecipePasteboard");

QByteArray RecipePasteboard::archivedData(const QStringList &uuids)
{
    Value array = Value::array();
    for (const QString &uuid : uuids)
        array.append(Value(uuid));
    return KeyedArchiver::archivedData(array);
}

QMimeData *RecipePasteboard::mimeData(const QStringList &uuids)
{
    auto *data = new QMimeData;
    data->setData(Type, archivedData(uuids));
    return data;
}

std::optional<QStringList> RecipePasteboard::uuidsFromData(const QByteArray &bytes, QString *error)
{
    const auto fail = [error](const QString &message) -> std::optional<QStringList> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    KeyedUnarchiveLimits limits;
    limits.maxDepth = 2;
    limits.maxObjects = MaxEntries + 1;
    limits.maxValues = MaxEntries + 1;
    QString message;
    const Value root = KeyedUnarchiver::unarchivedValue(bytes,
        { QStringLiteral("NSArray"), QStringLiteral("NSMutableArray"), QStringLiteral("NSString"),
            QStringLiteral("NSMutableString") },
        &message, limits);
    if (!root.isArray())
        return fail(message.isEmpty() ? QStringLiteral("the archive's root is not an array") : message);
    static const QRegularExpression uuidPattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    QStringList uuids;
    for (int i = 0; i < root.size(); ++i) {
        const Value entry = root[i];
        if (!entry.isString() || !uuidPattern.match(entry.toString()).hasMatch())
            return fail(QStringLiteral("entry %1 is not a UUID text").arg(i));
        uuids.append(entry.toString());
    }
    return uuids;
}
