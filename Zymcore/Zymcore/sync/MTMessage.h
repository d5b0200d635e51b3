// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/KeyedArchiver.h"

#include <QByteArray>
#include <QString>
#include <optional>

// One tagged message of a sync conversation. On the wire it is a keyed archive whose root object
// is of class "MTMessage" with the 32-bit "tag" and the payload "dataContent" (the compact JSON
// text of one dictionary, or absent), exactly as the handheld's platform archiver writes it.
class MTMessage
{
public:
    MTMessage() = default;
    explicit MTMessage(qint32 tag, std::optional<QByteArray> dataContent = std::nullopt)
        : m_tag(tag)
        , m_dataContent(std::move(dataContent))
    {
    }

    qint32 tag() const { return m_tag; }
    const std::optional<QByteArray> &dataContent() const { return m_dataContent; }

    // The archived object: "tag" inline, "dataContent" by reference ("$null" when absent).
    KeyedArchiver::Object encodeWithCoder() const;
    // From a decoded object: a missing "tag" reads as 0, a missing "dataContent" as no payload.
    // Nothing when a field has the wrong kind (a peer's archive is not trusted).
    static std::optional<MTMessage> initWithCoder(const KeyedArchiver::Object &object);

    // The whole archive, and back. Only the class "MTMessage" is decoded; anything else in the
    // archive (another class, a damaged or oversized tree) gives nothing and a message.
    QByteArray archivedData() const;
    static std::optional<MTMessage> fromArchivedData(const QByteArray &bytes, QString *error = nullptr);

private:
    qint32 m_tag = 0;
    std::optional<QByteArray> m_dataContent;
};
