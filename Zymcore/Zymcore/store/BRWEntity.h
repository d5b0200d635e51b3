// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreObject.h"
#include "platform/Value.h"

#include <QString>

#include <vector>

class StoreContext;

// The base of every store entity class (BRWFermentableEntity, BRWMashScheduleEntity, ...): a
// store object with the dictionary interface the libraries hand their items through
// (BRWEntityDictionarySupport) and typed access to the attributes every item has.
//
// Writing an entity class:
//   class BRWHopEntity : public BRWEntity {
//   public:
//       using BRWEntity::updateWithDictionaryRepresentation; // keep the one-argument form visible
//       Value dictionaryRepresentation() const override;
//       void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
//   };
//   BRW_REGISTER_ENTITY_CLASS(BRWHopEntity) // in BRWHopEntity.cpp (from store/BRWEntityModel.h)
//
// The defaults below follow the item dictionary keys declared with the attributes in the entity
// model, so an entity whose dictionary is a plain one-to-one mapping needs no code of its own.
// Attributes are read and written by name: value("alpha"), setValue("alpha", text); the store
// converts a written value to the attribute's type. Relationships: parent("schedule"),
// children<BRWEntity>("steps"), addRelatedObject/removeRelatedObject/setRelatedObject.
class BRWEntity : public StoreObject
{
public:
    // BRWEntityDictionarySupport. The image entity answers false and has no dictionary form.
    virtual bool supportsDictionaryRepresentation() const { return true; }
    // A new mutable item dictionary: every attribute with a dictionary key that holds a value,
    // and the name key always ("" when the name is unset).
    virtual Value dictionaryRepresentation() const;
    // Sets the entity from an item dictionary in the entity's own context (the main context for
    // every library item).
    void updateWithDictionaryRepresentation(const Value &dictionary);
    // The same, with the context in which related entities are found or made. The default
    // repairs the dictionary (correctForSerialization), stores each declared key that is present
    // (numbers into text attributes as "%f" text), the name key as "" when absent and
    // "DateLastModified" as now when absent.
    virtual void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context);

    QString uuid() const { return value(QStringLiteral("uuid")).toString(); }
    void setUuid(const QString &uuid) { setValue(QStringLiteral("uuid"), Value(uuid)); }
    QString name() const { return value(QStringLiteral("name")).toString(); }
    void setName(const QString &name) { setValue(QStringLiteral("name"), Value(name)); }
    Value dateLastModified() const { return value(QStringLiteral("dateLastModified")); }
    void setDateLastModified(const Value &date) { setValue(QStringLiteral("dateLastModified"), date); }

    // The dictionary key of an attribute in the entity model ("" when it has none).
    QString dictionaryKeyOf(const QString &attribute) const;

    template <class T = BRWEntity> T *parent(const QString &relationship) const
    {
        return dynamic_cast<T *>(relatedObject(relationship));
    }
    template <class T = BRWEntity> std::vector<T *> children(const QString &relationship) const
    {
        std::vector<T *> result;
        for (StoreObject *o : relatedObjects(relationship))
            if (T *t = dynamic_cast<T *>(o))
                result.push_back(t);
        return result;
    }
};
