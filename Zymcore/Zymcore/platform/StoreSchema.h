// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class StoreObject;

// The description of an object store, declared once as data: entities with typed attributes and
// relationships. The store engine creates its tables from it (one table per entity, named as the
// entity; one column per attribute; a foreign-key column per to-one relationship; a join table per
// many-to-many relationship) and the contexts read, write and cascade through it.
enum class StoreAttributeType { String, Integer, Double, Date, Data, Boolean };

struct StoreAttribute {
    QString name;
    StoreAttributeType type = StoreAttributeType::String;
    // The item dictionary key that the entity's default dictionary form uses for this attribute;
    // empty when the attribute has no key of its own.
    QString dictionaryKey;
    // A large value (an archived recipe) that is read from the file each time it is asked for
    // rather than kept with every fetched object; a changed value is held until it is saved.
    bool loadedOnDemand = false;
    // Names a large value (loaded on demand) whose digest (StoreDigest) this column holds: the
    // store writes it with every row it writes and never reads it into an object, so readers can
    // tell whether the value changed from the column alone. Null where the value is.
    QString digestOf = {};

    // Whether objects are given the column's value when their row is read.
    bool isFetched() const { return !loadedOnDemand && digestOf.isEmpty(); }
};

enum class StoreDeleteRule {
    Nullify, // the related objects lose their link to the deleted one
    Cascade, // the related objects are deleted with it
};

struct StoreRelationship {
    QString name;
    QString target; // entity name
    QString inverse; // relationship name on the target
    bool toMany = false;
    StoreDeleteRule deleteRule = StoreDeleteRule::Nullify;
};

// An index of an entity's table beyond the identity's and the links' (named "<entity>_<name>"). A
// look that needs only the index's columns and the row identity (which every index holds) reads
// the index and never the rows; with a condition (SQL of the schema's own, never outside text) it
// holds only the rows that meet it, so asking for those costs what they are, not what the table is.
struct StoreIndex {
    QString name;
    QStringList columns;
    QString condition;
};

struct StoreEntity {
    using Factory = std::function<std::shared_ptr<StoreObject>()>;

    QString name;
    std::vector<StoreAttribute> attributes;
    std::vector<StoreRelationship> relationships;
    // Makes an empty object of the entity's class; an empty factory makes a plain StoreObject.
    Factory factory;
    std::vector<StoreIndex> indexes = {};

    int attributeIndex(const QString &attribute) const;
    int relationshipIndex(const QString &relationship) const;
};

class StoreSchema
{
public:
    // One step from version - 1 to version, run inside the opening transaction on an older store.
    // Each step is a small function that is never edited once released.
    struct Migration {
        int version;
        std::function<bool(class StoreDatabase &, QString *error)> run;
    };

    int version = 1;
    std::vector<StoreEntity> entities;
    std::vector<Migration> migrations;

    const StoreEntity *entity(const QString &name) const;
    int entityIndex(const QString &name) const;

    // The SQL that creates the tables and indexes of the whole schema on an empty database.
    QStringList creationStatements() const;
    // The join table of a many-to-many relationship, and its two columns (the owner's first). The
    // owner is the side whose entity name sorts first, so both sides name the same table.
    static QString joinTable(const StoreEntity &entity, const StoreRelationship &relationship);
    static bool ownsJoin(const StoreEntity &entity, const StoreRelationship &relationship);
    static QString quoted(const QString &identifier);
    // True for a to-one relationship whose inverse is to-many or missing: its link is a column.
    static bool isForeignKey(const StoreRelationship &relationship, const StoreSchema &schema);
    bool isManyToMany(const StoreRelationship &relationship) const;
    // Checks names and inverses; an empty text when the description is sound.
    QString validate() const;
};
