// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <vector>

// One row of any list the application shows: a display name, the identity of the listed item
// ("UUID" of its dictionary) and the number of child rows (lots of an inventory item, items of an
// order, batches of a recipe, recipes of a group; 0 for plain library items). A value: copies are
// independent, so a summary can be handed between threads.
class BRWSummary
{
public:
    static constexpr long long NotFound = 0x7fffffffffffffffLL;

    BRWSummary() = default;
    BRWSummary(const QString &name, const QString &uuid, long long numberOfChildren)
        : m_name(name)
        , m_uuid(uuid)
        , m_numberOfChildren(numberOfChildren)
    {
    }

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    long long numberOfChildren() const { return m_numberOfChildren; }

    // The archived form: "Name", "UUID" and "Children"; a missing "Children" restores as 0.
    Value encode() const;
    static BRWSummary decode(const Value &archive);
    // "name: %@ uuid: %@ numberOfChildren: %ld"
    QString description() const;

    // The index of the last summary whose uuid (or name) equals the text exactly; NotFound when
    // none does.
    static long long indexOfSummaryWithUUID(const QString &uuid, const std::vector<BRWSummary> &summaries);
    // Only the tests call this so far: no window, import or exchange uses it yet.
    static long long indexOfSummaryWithName(const QString &name, const std::vector<BRWSummary> &summaries);

    bool operator==(const BRWSummary &other) const = default;

private:
    QString m_name;
    QString m_uuid;
    long long m_numberOfChildren = 0;
};
