// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;

// The data of a recipe drag from the recipe browser to a group of the source list: a keyed
// archive whose root is an array of the dragged recipes' UUID texts, under the type
// "BRWRecipePasteboard". A drop may come from any program that offers that type, so reading is
// strict: only arrays and strings are decoded, and every entry must be a UUID text.
namespace RecipePasteboard
{

extern const QString Type; // "BRWRecipePasteboard"
// More UUIDs than this in one drop are refused as implausible.
constexpr int MaxEntries = 100000;

QByteArray archivedData(const QStringList &uuids);
// The mime data of a drag: the archive under Type and nothing else.
QMimeData *mimeData(const QStringList &uuids);
// The UUIDs of the archive, in order; nothing (and a message) when the bytes are not an array of
// UUID texts.
std::optional<QStringList> uuidsFromData(const QByteArray &bytes, QString *error = nullptr);

} // namespace RecipePasteboard
