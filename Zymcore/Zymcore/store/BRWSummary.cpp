// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWSummary.h"
#include "calculations/BRWRecordKeys.h"

// Converts a list row to and from its archived dictionary, and finds rows in a vector by scanning
// from the end. A null name or uuid is left out when encoding and comes back null when decoding,
// while an empty one is written as empty text.
Value BRWSummary::encode() const
{
    Value archive = Value::dictionary();
    if (!m_name.isNull())
        archive.set(BRWRecordKeys::Name, Value(m_name));
    if (!m_uuid.isNull())
        archive.set(BRWRecordKeys::UUID, Value(m_uuid));
    archive.set(QStringLiteral("Children"), Value(m_numberOfChildren));
    return archive;
}

BRWSummary BRWSummary::decode(const Value &archive)
{
    const Value name = archive[BRWRecordKeys::Name];
    const Value uuid = archive[BRWRecordKeys::UUID];
    // A name or uuid that is not text is dropped, not converted.
    return BRWSummary(name.isString() ? name.toString() : QString(),
        uuid.isString() ? uuid.toString() : QString(), archive[QStringLiteral("Children")].longLongValue());
}

QString BRWSummary::description() const
{
    return QStringLiteral("name: %1 uuid: %2 numberOfChildren: %3")
        .arg(m_name, m_uuid)
        .arg(m_numberOfChildren);
}

long long BRWSummary::indexOfSummaryWithUUID(const QString &uuid, const std::vector<BRWSummary> &summaries)
{
    // The index is signed so that an empty vector starts at -1 and skips the loop. With uuids A,
    // B, A a search for A returns 2.
    for (long long i = (long long)summaries.size() - 1; i >= 0; --i)
        if (summaries[size_t(i)].m_uuid == uuid)
            return i;
    return NotFound;
}

long long BRWSummary::indexOfSummaryWithName(const QString &name, const std::vector<BRWSummary> &summaries)
{
    for (long long i = (long long)summaries.size() - 1; i >= 0; --i)
        if (summaries[size_t(i)].m_name == name)
            return i;
    return NotFound;
}
