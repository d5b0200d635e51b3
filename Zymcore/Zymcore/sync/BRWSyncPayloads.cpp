// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncPayloads.h"

#include "calculations/BRWRecordKeys.h"
#include "recipes/BRWRecipeImages.h"
#include "sync/SyncVocabulary.h"

namespace BRWSyncPayloads
{

namespace
{

bool isNonEmptyText(const Value &value)
{
    return value.isString() && !value.toString().isEmpty();
}

bool hasValidDate(const Value &entry)
{
    const Value date = entry[BRWRecordKeys::DateLastModified];
    return date.isNull() || date.isDate();
}

std::optional<Value> imageList(const Value &images)
{
    Value clean = Value::array();
    if (images.isNull())
        return clean;
    if (!images.isArray())
        return std::nullopt;
    for (const Value &image : images.items()) {
        if (!isCanonicalUUID(image))
            return std::nullopt;
        clean.append(image);
    }
    return clean;
}

std::optional<Value> indexEntry(const Value &entry, bool withBatches)
{
    if (!entry.isDictionary() || !isCanonicalUUID(entry[BRWRecordKeys::UUID]) || !hasValidDate(entry))
        return std::nullopt;
    const auto images = imageList(entry[BRWRecordKeys::Images]);
    if (!images)
        return std::nullopt;
    Value clean = entry.mutableCopy();
    clean.set(BRWRecordKeys::Images, *images);
    if (!clean[BRWRecordKeys::Name].isNull() && !clean[BRWRecordKeys::Name].isString())
        clean.set(BRWRecordKeys::Name, clean[BRWRecordKeys::Name].toString());
    if (!withBatches) {
        clean.remove(BRWRecordKeys::Batches);
        return clean;
    }
    const Value batches = entry[BRWRecordKeys::Batches];
    Value cleanBatches = Value::array();
    if (!batches.isNull() && !batches.isArray())
        return std::nullopt;
    if (batches.isArray())
        for (const Value &batch : batches.items()) {
            const auto cleanBatch = indexEntry(batch, false);
            if (!cleanBatch)
                return std::nullopt;
            cleanBatches.append(*cleanBatch);
        }
    clean.set(BRWRecordKeys::Batches, cleanBatches);
    return clean;
}

} // namespace

bool isCanonicalUUID(const Value &uuid)
{
    return uuid.isString() && BRWRecipeImages::isCanonicalUUID(uuid.toString());
}

Value dateLastModified(const Value &entry)
{
    const Value date = entry[BRWRecordKeys::DateLastModified];
    return date.isDate() ? date : SyncVocabulary::distantPast();
}

bool isLater(const Value &date, const Value &than)
{
    const double a = date.isDate() ? date.dateValue() : SyncVocabulary::distantPast().dateValue();
    const double b = than.isDate() ? than.dateValue() : SyncVocabulary::distantPast().dateValue();
    return a > b;
}

std::optional<Value> deviceInfo(const Value &payload)
{
    if (!payload.isDictionary() || !isNonEmptyText(payload[BRWRecordKeys::UUID])
        || !isNonEmptyText(payload["CFBundleIdentifier"]))
        return std::nullopt;
    Value info = Value::dictionary();
    for (const QString &key : { BRWRecordKeys::UUID, QStringLiteral("CFBundleIdentifier"),
             QStringLiteral("CFBundleVersion"), QStringLiteral("RepositoryIdentity") })
        if (payload[key].isString())
            info.set(key, payload[key]);
    return info;
}

Value libraryIndex(const Value &payload)
{
    Value index = Value::dictionary();
    if (!payload.isDictionary())
        return index;
    for (const auto &[key, date] : payload.map())
        if (date.isDate())
            index.set(key, date);
    return index;
}

std::optional<Value> libraryDictionary(const Value &payload)
{
    if (!payload.isDictionary())
        return std::nullopt;
    for (const auto &[key, item] : payload.map()) {
        if (key.isEmpty() || !item.isDictionary() || item[BRWRecordKeys::UUID] != Value(key)
            || !hasValidDate(item))
            return std::nullopt;
    }
    return payload;
}

std::optional<Value> recipeIndex(const Value &payload)
{
    if (!payload.isDictionary())
        return std::nullopt;
    Value index = Value::dictionary();
    for (const auto &[key, entry] : payload.map()) {
        const auto clean = indexEntry(entry, true);
        if (!clean || (*clean)[BRWRecordKeys::UUID] != Value(key))
            return std::nullopt;
        index.set(key, *clean);
    }
    return index;
}

std::optional<Value> groupsList(const Value &payload)
{
    if (!payload.isDictionary() || !payload[BRWRecordKeys::Groups].isArray())
        return std::nullopt;
    Value groups = Value::array();
    for (const Value &group : payload[BRWRecordKeys::Groups].items()) {
        if (!group.isDictionary() || !isNonEmptyText(group[BRWRecordKeys::UUID]) || !hasValidDate(group))
            return std::nullopt;
        Value clean = group.mutableCopy();
        Value contents = Value::array();
        if (group[BRWRecordKeys::KeysOfContents].isArray())
            for (const Value &key : group[BRWRecordKeys::KeysOfContents].items())
                if (key.isString())
                    contents.append(key);
        clean.set(BRWRecordKeys::KeysOfContents, contents);
        if (!clean[BRWRecordKeys::GroupName].isString())
            clean.set(BRWRecordKeys::GroupName,
                clean[BRWRecordKeys::GroupName].isNull() ? Value("")
                                                         : Value(clean[BRWRecordKeys::GroupName].toString()));
        groups.append(clean);
    }
    return Value::dictionary({ { BRWRecordKeys::Groups, groups } });
}

std::optional<Value> listItem(const Value &payload)
{
    if (!payload.isDictionary() || !payload[BRWRecordKeys::Type].isInteger()
        || !isCanonicalUUID(payload[BRWRecordKeys::UUID]))
        return std::nullopt;
    const long long type = payload[BRWRecordKeys::Type].longLongValue();
    if (type < 0 || type > 2)
        return std::nullopt;
    return SyncVocabulary::listItemWithType(int(type), payload[BRWRecordKeys::UUID].toString());
}

} // namespace BRWSyncPayloads
