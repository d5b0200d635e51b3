// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"

#include <QString>
#include <optional>

// Checks of what a sync peer sends, before the exchange uses any of it. Each check answers a
// clean copy, or nothing when the payload does not have the shape its step needs; list entries
// that name a picture are kept only with canonical UUID text.
namespace BRWSyncPayloads
{
bool isCanonicalUUID(const Value &uuid);
// The entry's "DateLastModified", the distant past when it has none.
Value dateLastModified(const Value &entry);
// Strictly later; a missing date counts as the distant past.
bool isLater(const Value &date, const Value &than);

// "UUID" and "CFBundleIdentifier" non-empty text; "CFBundleVersion" and "RepositoryIdentity"
// kept only as text.
std::optional<Value> deviceInfo(const Value &payload);
// Only the dates of a library index.
Value libraryIndex(const Value &payload);
// UUID -> item dictionary whose "UUID" is its key and whose "DateLastModified", when present,
// is a date. One bad entry refuses the whole library.
std::optional<Value> libraryDictionary(const Value &payload);
// UUID -> entry with canonical "UUID", dated, "Images" of canonical UUIDs, "Batches" of such
// entries. One bad entry refuses the whole index.
std::optional<Value> recipeIndex(const Value &payload);
// {"Groups": [{"UUID", "DateLastModified", "GroupName", "Type", "KeysOfContents"}...]}.
std::optional<Value> groupsList(const Value &payload);
// A list item {"Type": 0...2, "UUID": canonical}.
std::optional<Value> listItem(const Value &payload);
} // namespace BRWSyncPayloads
