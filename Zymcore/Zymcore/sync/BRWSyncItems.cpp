// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncItems.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/ImageResizing.h"
#include "sync/BRWSyncDataStore.h"
#include "sync/BRWSyncPayloads.h"

// Turns list items into payloads read from the store, and checks and writes what the partner sends
// back into it. Both payloadForItem() and deleteItems() pass each list item through
// BRWSyncPayloads::listItem() and then branch on its type. storeItem() checks type, identity and
// clashes with other kinds through refusedAsAnotherKind() before it treats pictures and records
// apart, and it writes only as its last step. The type travels inside the payload: it is added to
// a copy on the way out and taken off again before a record reaches the store.
Value BRWSyncItems::payloadForItem(const Value &item) const
{
    const auto clean = BRWSyncPayloads::listItem(item);
    if (!clean)
        return Value();
    const QString uuid = (*clean)[BRWRecordKeys::UUID].toString();
    Value payload;
    switch ((*clean)[BRWRecordKeys::Type].intValue()) {
    case 0:
        payload = m_store.recipe(uuid);
        break;
    case 1:
        payload = m_store.batch(uuid);
        break;
    case 2: {
        const QByteArray thumbnail = m_store.thumbnailData(uuid);
        const QByteArray large = m_store.largeImageData(uuid);
        if (!thumbnail.isEmpty() && !large.isEmpty())
            payload = Value::dictionary(
                { { BRWRecordKeys::UUID, uuid }, { "Thumbnail", thumbnail }, { "LargeImage", large } });
        break;
    }
    default:
        break;
    }
    // One test covers a record the store does not have, a picture lacking one of its sizes and an
    // unknown type.
    if (!payload.isDictionary())
        return Value();
    payload = payload.mutableCopy();
    payload.set(BRWRecordKeys::Type, (*clean)[BRWRecordKeys::Type]);
    return payload;
}

// The item's own kind is left out of the test, so a newer copy of a record already here is not
// refused. Type 3 matches none of the exclusions and so asks whether the identity names anything
// at all, as deletionAllowed() in the listening role does.
bool BRWSyncItems::refusedAsAnotherKind(int type, const QString &uuid) const
{
    // One identity names one record: a picture with a recipe's identity, or a batch with a
    // picture's, would leave orphans and two records answering to one name.
    const bool recipe = type != 0 && m_store.recipe(uuid).isDictionary();
    const bool batch = type != 1 && m_store.batch(uuid).isDictionary();
    // The thumbnail alone decides, so a picture whose large file cannot be read still holds its
    // identity.
    const bool image = type != 2 && !m_store.thumbnailData(uuid).isEmpty();
    return recipe || batch || image;
}

QString BRWSyncItems::storeItem(const Value &payload)
{
    if (!payload.isDictionary() || !payload[BRWRecordKeys::Type].isInteger())
        return QStringLiteral("an item without a type");
    // Read at full width and checked against 0 to 2 before it is narrowed to int below: 4294967296
    // would otherwise narrow to 0 and pass for a recipe.
    const long long type = payload[BRWRecordKeys::Type].longLongValue();
    const Value uuid = payload[BRWRecordKeys::UUID];
    if (type < 0 || type > 2 || !BRWSyncPayloads::isCanonicalUUID(uuid))
        return QStringLiteral("an item without a proper type or identity");
    if (refusedAsAnotherKind(int(type), uuid.toString()))
        return QStringLiteral("item %1 belongs to another kind of record").arg(uuid.toString());
    if (type == 2) {
        const Value thumbnail = payload["Thumbnail"];
        const Value large = payload["LargeImage"];
        // A peer's pictures are held to the bounds of any other picture: PNG or JPEG only, within
        // the pixel, scan and decoding bounds, both read before either is stored.
        QString problem;
        // The order matters: only data reaches the picture reader, and the large image is read
        // only once the thumbnail has passed, so `problem` tells of the one that failed. It stays
        // empty when either value is not data.
        const bool readable = thumbnail.isData() && large.isData()
            && !ImageResizing::readBoundedPicture(thumbnail.toData(), &problem).isNull()
            && !ImageResizing::readBoundedPicture(large.toData(), &problem).isNull();
        if (!readable)
            return QStringLiteral("picture %1 does not read as an image: %2").arg(uuid.toString(), problem);
        m_store.addImage(thumbnail.toData(), large.toData(), uuid.toString());
        return QString();
    }
    // Asked of recipes and batches only; pictures carry no date of their own and have returned
    // above.
    if (!payload[BRWRecordKeys::DateLastModified].isDate())
        return QStringLiteral("item %1 has no modification date").arg(uuid.toString());
    Value record = payload.mutableCopy();
    record.remove(BRWRecordKeys::Type);
    if (type == 1)
        m_store.addBatch(record);
    else
        m_store.addRecipe(record);
    return QString();
}

void BRWSyncItems::deleteItems(const Value &filesToDelete)
{
    for (const Value &item : filesToDelete.items()) {
        const auto clean = BRWSyncPayloads::listItem(item);
        if (!clean)
            continue;
        const QString uuid = (*clean)[BRWRecordKeys::UUID].toString();
        // The type named in the list alone picks the removal; the store is not asked what the
        // identity really names, nor whether the item changed here. That has to be settled before
        // the list is passed in.
        switch ((*clean)[BRWRecordKeys::Type].intValue()) {
        case 0:
            m_store.removeRecipe(uuid);
            break;
        case 1:
            m_store.removeBatch(uuid);
            break;
        case 2:
            m_store.removeImage(uuid);
            break;
        default:
            break;
        }
    }
}
