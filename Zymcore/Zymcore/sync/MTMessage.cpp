// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/MTMessage.h"

#include "platform/KeyedUnarchiver.h"

#include <limits>

namespace
{

// Turns a sync message into a keyed archive and back. Encoding fills an archiver object that is
// then serialized; decoding first unarchives the bytes under tight limits, then checks each
// field's kind, so a peer's bytes give a complete message or nothing.
const QString kClassName = QStringLiteral("MTMessage");

// A message holds two fields; its archive never needs a deep or wide tree.
KeyedUnarchiveLimits messageLimits()
{
    KeyedUnarchiveLimits limits;
    limits.maxDepth = 8;
    limits.maxObjects = 64;
    limits.maxValues = 64;
    return limits;
}

} // namespace

KeyedArchiver::Object MTMessage::encodeWithCoder() const
{
    KeyedArchiver::Object object;
    object.className = kClassName;
    object.classes = { kClassName, QStringLiteral("NSObject") };
    object.fields.set(QStringLiteral("tag"), Value(int(m_tag)));
    // An absent payload is written as a null value, which initWithCoder() reads back as absent.
    object.fields.set(QStringLiteral("dataContent"), m_dataContent ? Value(*m_dataContent) : Value());
    return object;
}

std::optional<MTMessage> MTMessage::initWithCoder(const KeyedArchiver::Object &object)
{
    // The class list given to the unarchiver also names the data classes, so the root's own class
    // is checked here.
    if (object.className != kClassName)
        return std::nullopt;
    MTMessage message;
    const Value tag = object.fields[QStringLiteral("tag")];
    if (!tag.isNull()) {
        if (!tag.isInteger())
            return std::nullopt;
        const long long number = tag.longLongValue();
        // Compared while still 64 bits wide: narrowed first, 2147483648 would wrap to -2147483648
        // and pass as a valid tag.
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return std::nullopt;
        message.m_tag = qint32(number);
    }
    const Value data = object.fields[QStringLiteral("dataContent")];
    if (!data.isNull()) {
        if (!data.isData())
            return std::nullopt;
        message.m_dataContent = data.toData();
    }
    return message;
}

QByteArray MTMessage::archivedData() const
{
    return KeyedArchiver::archivedData(encodeWithCoder());
}

std::optional<MTMessage> MTMessage::fromArchivedData(const QByteArray &bytes, QString *error)
{
    QString reason;
    const auto object = KeyedUnarchiver::unarchivedObject(bytes,
        { kClassName, QStringLiteral("NSData"), QStringLiteral("NSMutableData") }, &reason, messageLimits());
    if (!object) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    auto message = initWithCoder(*object);
    // initWithCoder() gives no reason of its own, so a fixed text stands in.
    if (!message && error)
        *error = QStringLiteral("the message's fields have the wrong kind");
    return message;
}
