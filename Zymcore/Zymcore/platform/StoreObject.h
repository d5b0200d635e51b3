// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreSchema.h"
#include "platform/Value.h"

#include <QString>

#include <optional>
#include <vector>

class StoreContext;

// One object of the store, held by exactly one context: the values of its entity's attributes and
// its links to other objects. Every change goes through the context, which tracks it for the next
// save, registers its inverse with the context's undo manager and keeps both sides of a
// relationship in step. Objects live as long as their context (a deleted object stays valid, so
// an undo can bring it back); callers hold plain pointers.
//
// Entity classes derive from it (through the store layer's BRWEntity) and add typed accessors.
class StoreObject
{
public:
    StoreObject() = default;
    virtual ~StoreObject() = default;
    StoreObject(const StoreObject &) = delete;
    StoreObject &operator=(const StoreObject &) = delete;

    const StoreEntity &entity() const { return *m_entity; }
    QString entityName() const { return m_entity->name; }
    StoreContext *context() const { return m_context; }
    // The row identity in its table; assigned when the object is inserted, kept for good.
    qint64 objectID() const { return m_id; }

    // Attributes by name; an unknown name reads null and raises InternalInconsistencyException
    // when written. A written value is converted to the attribute's type (text for a String
    // attribute, a date for a Date attribute, ...); null clears it.
    Value value(const QString &attribute) const;
    void setValue(const QString &attribute, const Value &value);
    QString stringValue(const QString &attribute) const { return value(attribute).toString(); }
    bool hasValue(const QString &attribute) const { return !value(attribute).isNull(); }

    // To-one relationships: the related object or null.
    StoreObject *relatedObject(const QString &relationship) const;
    void setRelatedObject(const QString &relationship, StoreObject *object);

    // To-many relationships: the related objects (not deleted ones), in the order they were
    // first stored; a set in meaning, so callers sort when order matters.
    std::vector<StoreObject *> relatedObjects(const QString &relationship) const;
    void addRelatedObject(const QString &relationship, StoreObject *object);
    void removeRelatedObject(const QString &relationship, StoreObject *object);

    // A number that changes with every change to the object's values or links (an undo, a
    // rollback and a fresh read from the file included) and is never given to another object, so
    // a cache of what was derived from an object knows when to derive it again.
    // Only the tests call this so far: no cache of derived figures reads it yet.
    quint64 changeStamp() const { return m_stamp; }

    bool isInserted() const; // inserted and not yet saved
    bool isDeleted() const { return m_deleted; }

    // A reason the object cannot be saved as it stands, or an empty text. A save with any such
    // reason writes nothing and reports every reason.
    virtual QString validateForSave() const { return {}; }

protected:
    // Called after the context has loaded or reset the object's values; entity classes may
    // refresh anything they derive from them.
    virtual void awakeFromFetch() { }

private:
    friend class StoreContext;

    // The bit of an attribute in the masks of attributes loaded on demand (0 past the first 64,
    // which the context refuses to load on demand).
    static quint64 attributeBit(int index) { return index >= 0 && index < 64 ? quint64(1) << index : 0; }

    const StoreEntity *m_entity = nullptr;
    StoreContext *m_context = nullptr;
    qint64 m_id = 0;
    std::vector<Value> m_values;
    // Bit i: attribute i is loaded on demand and m_values holds nothing for it; its value is in
    // the file, unchanged since the last save.
    quint64 m_unloaded = 0;
    quint64 m_stamp = 0;
    void stamp();
    std::vector<qint64> m_links; // per relationship: the linked object's id for a to-one, else 0
    // Values and links as last saved (kept from the first change until the next save).
    std::optional<std::pair<std::vector<Value>, std::vector<qint64>>> m_saved;
    quint64 m_savedUnloaded = 0;
    // The undo group it was inserted in (UndoManager::openGroup()), 0 for none.
    quint64 m_insertedInGroup = 0;
    bool m_inStore = false; // a row exists for it as of the last save
    bool m_deleted = false;
    bool m_updated = false;
    // To-many sides once read (relationship index -> ids): the many-to-many links, and in a
    // writing context the known children of a one-to-many relationship.
    std::vector<std::optional<std::vector<qint64>>> m_manyToMany;
};
