// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreObject.h"

#include "platform/InternalInconsistencyException.h"
#include "platform/StoreContext.h"

#include <atomic>

namespace
{

// Resolves attribute and relationship names to indexes in the entity, reads from the object's own
// vectors or through the context, and hands changes to the context. A to-one link is kept as the
// id of the other object. Adding to or removing from a one-to-many relationship becomes a change
// of the to-one link on the other object, while many-to-many links go to the context. Names,
// targets and value types are settled before the context is asked to change anything.
Value coerced(const Value &value, StoreAttributeType type)
{
    if (value.isNull())
        return value;
    switch (type) {
    case StoreAttributeType::String:
        return value.isString() ? value : Value(value.toString());
    case StoreAttributeType::Integer:
        return value.isInteger() ? value : Value(value.longLongValue());
    case StoreAttributeType::Boolean:
        return value.isBool() ? value : Value(value.boolValue());
    case StoreAttributeType::Double:
        return value.isReal() ? value : Value(value.doubleValue());
    case StoreAttributeType::Date:
        // A number is taken as the date's double value; any other kind, text included, becomes
        // null and so clears the attribute.
        if (value.isDate())
            return value;
        return value.isNumber() ? Value::date(value.doubleValue()) : Value();
    case StoreAttributeType::Data:
        return value.isData() ? value : Value(value.toData());
    }
    return value;
}

} // namespace

Value StoreObject::value(const QString &attribute) const
{
    const int index = m_entity->attributeIndex(attribute);
    if (index < 0)
        return Value();
    // The mask is tested first because m_values holds nothing for such an attribute. From index 64
    // on the bit is 0, so the value comes from m_values.
    if (m_unloaded & attributeBit(index))
        return m_context->storedValue(this, index);
    return m_values[size_t(index)];
}

void StoreObject::setValue(const QString &attribute, const Value &value)
{
    const int index = m_entity->attributeIndex(attribute);
    if (index < 0)
        throw InternalInconsistencyException(
            QStringLiteral("The entity %1 has no attribute %2").arg(m_entity->name, attribute));
    m_context->changeValue(this, index, coerced(value, m_entity->attributes[size_t(index)].type));
}

// Rejects a relationship of the wrong kind as well as an unknown name, so callers can use the
// returned index on the vectors without checking it.
static int relationshipOf(const StoreEntity &entity, const QString &name, bool toMany)
{
    const int index = entity.relationshipIndex(name);
    if (index < 0 || entity.relationships[size_t(index)].toMany != toMany)
        throw InternalInconsistencyException(
            QStringLiteral("The entity %1 has no %2 relationship %3")
                .arg(entity.name, toMany ? QStringLiteral("to-many") : QStringLiteral("to-one"), name));
    return index;
}

static void checkTarget(
    const StoreRelationship &relationship, const StoreObject *self, const StoreObject *object)
{
    // Null passes: it clears a to-one link, and the to-many callers return on it themselves.
    if (object && (object->entityName() != relationship.target || object->context() != self->context()))
        throw InternalInconsistencyException(
            QStringLiteral("The relationship %1 takes an object of %2 in the same context")
                .arg(relationship.name, relationship.target));
}

StoreObject *StoreObject::relatedObject(const QString &relationship) const
{
    const int index = relationshipOf(*m_entity, relationship, false);
    const qint64 id = m_links[size_t(index)];
    // Id 0 stands for no link, the same value setRelatedObject() passes for null.
    if (id == 0)
        return nullptr;
    return m_context->objectAt(
        m_context->schema().entityIndex(m_entity->relationships[size_t(index)].target), id);
}

void StoreObject::setRelatedObject(const QString &relationship, StoreObject *object)
{
    const int index = relationshipOf(*m_entity, relationship, false);
    checkTarget(m_entity->relationships[size_t(index)], this, object);
    m_context->changeLink(this, index, object ? object->m_id : 0);
}

std::vector<StoreObject *> StoreObject::relatedObjects(const QString &relationship) const
{
    return m_context->related(this, relationshipOf(*m_entity, relationship, true));
}

void StoreObject::addRelatedObject(const QString &relationship, StoreObject *object)
{
    const int index = relationshipOf(*m_entity, relationship, true);
    const StoreRelationship &r = m_entity->relationships[size_t(index)];
    checkTarget(r, this, object);
    if (!object)
        return;
    // A one-to-many link is stored only on the child, so adding a child sets its inverse link to
    // this object. That replaces the owner it had before, as the child has room for one id.
    if (m_context->schema().isManyToMany(r))
        m_context->changeManyToMany(this, index, object, true);
    else
        object->setRelatedObject(r.inverse, this);
}

void StoreObject::removeRelatedObject(const QString &relationship, StoreObject *object)
{
    const int index = relationshipOf(*m_entity, relationship, true);
    const StoreRelationship &r = m_entity->relationships[size_t(index)];
    checkTarget(r, this, object);
    if (!object)
        return;
    // The child is unlinked only if it still points here; otherwise removing it from this object
    // would cut its link to another owner.
    if (m_context->schema().isManyToMany(r))
        m_context->changeManyToMany(this, index, object, false);
    else if (object->relatedObject(r.inverse) == this)
        object->setRelatedObject(r.inverse, nullptr);
}

void StoreObject::stamp()
{
    // One counter serves all objects, and the atomic increment gives no number twice, even across
    // threads. The first stamp is 1, so 0 means never stamped.
    static std::atomic<quint64> last { 0 };
    m_stamp = ++last;
}

// An object deleted before its first save has no row either, but does not count as inserted.
bool StoreObject::isInserted() const
{
    return !m_inStore && !m_deleted;
}
