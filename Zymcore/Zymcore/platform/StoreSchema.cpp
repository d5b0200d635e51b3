// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoreSchema.h"

#include <set>

// Finds entities, attributes and relationships by name and turns the description into SQL. A
// to-one relationship becomes a foreign key column, a many-to-many pair shares one join table, and
// a one-to-many side is stored only through its inverse's column. Look-ups are linear and give -1
// or null for an unknown name. validate() checks that targets and inverses agree, which the choice
// of join tables and delete rules depends on.
int StoreEntity::attributeIndex(const QString &attribute) const
{
    for (size_t i = 0; i < attributes.size(); ++i)
        if (attributes[i].name == attribute)
            return int(i);
    return -1;
}

int StoreEntity::relationshipIndex(const QString &relationship) const
{
    for (size_t i = 0; i < relationships.size(); ++i)
        if (relationships[i].name == relationship)
            return int(i);
    return -1;
}

const StoreEntity *StoreSchema::entity(const QString &name) const
{
    const int index = entityIndex(name);
    // The pointer leads into the entities list, so it must not be kept across a change to that
    // list.
    return index < 0 ? nullptr : &entities[size_t(index)];
}

int StoreSchema::entityIndex(const QString &name) const
{
    for (size_t i = 0; i < entities.size(); ++i)
        if (entities[i].name == name)
            return int(i);
    return -1;
}

// Doubles any quote inside the name, so that a"b becomes "a""b" and cannot end the identifier
// early.
QString StoreSchema::quoted(const QString &identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool StoreSchema::isForeignKey(const StoreRelationship &relationship, const StoreSchema &)
{
    return !relationship.toMany;
}

// Both sides must be to-many. An unknown target or inverse gives false here; validate() is what
// reports it.
bool StoreSchema::isManyToMany(const StoreRelationship &relationship) const
{
    if (!relationship.toMany)
        return false;
    const StoreEntity *target = entity(relationship.target);
    if (!target)
        return false;
    const int inverse = target->relationshipIndex(relationship.inverse);
    return inverse >= 0 && target->relationships[size_t(inverse)].toMany;
}

// Picks one side of a many-to-many pair by name order alone, so the choice does not depend on
// which side asks or on the order of declaration. When an entity relates to itself the entity
// names are equal, and the relationship names decide.
bool StoreSchema::ownsJoin(const StoreEntity &entity, const StoreRelationship &relationship)
{
    if (entity.name != relationship.target)
        return entity.name < relationship.target;
    return relationship.name < relationship.inverse;
}

// Both sides arrive at the same name. With Recipe.tags and its inverse Tag.recipes, Recipe sorts
// first and owns the join: asked from Recipe the result is Recipe_tags, and asked from Tag it is
// the target and inverse, again Recipe_tags.
QString StoreSchema::joinTable(const StoreEntity &entity, const StoreRelationship &relationship)
{
    if (ownsJoin(entity, relationship))
        return entity.name + QLatin1Char('_') + relationship.name;
    return relationship.target + QLatin1Char('_') + relationship.inverse;
}

static QString columnType(StoreAttributeType type)
{
    switch (type) {
    case StoreAttributeType::String:
        return QStringLiteral("TEXT");
    case StoreAttributeType::Integer:
    case StoreAttributeType::Boolean:
        return QStringLiteral("INTEGER");
    case StoreAttributeType::Double:
    case StoreAttributeType::Date:
        return QStringLiteral("REAL");
    case StoreAttributeType::Data:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

// Every statement carries IF NOT EXISTS, so the list can be run on a file that already has some of
// the tables. Entities may come in any order, since SQLite lets a REFERENCES clause name a table
// that is created later.
QStringList StoreSchema::creationStatements() const
{
    QStringList statements;
    for (const StoreEntity &e : entities) {
        // INTEGER PRIMARY KEY makes the column SQLite's own row id, so looking up an object by id
        // needs no further index.
        QStringList columns { QStringLiteral("\"_id\" INTEGER PRIMARY KEY") };
        for (const StoreAttribute &a : e.attributes)
            columns << quoted(a.name) + QLatin1Char(' ') + columnType(a.type);
        for (const StoreRelationship &r : e.relationships) {
            if (!isForeignKey(r, *this))
                continue;
            // The owner's row goes with a cascade; a plain link is cleared. The context applies
            // the same rules to the objects it holds; these keep the file sound on their own.
            const StoreEntity *target = entity(r.target);
            // The delete rule is read from the inverse, because it is declared on the owner while
            // the column sits in the child. If Recipe.steps has the Cascade rule and Step.recipe
            // is its inverse, the recipe column of Step gets ON DELETE CASCADE.
            const int inverse = target ? target->relationshipIndex(r.inverse) : -1;
            const bool cascade = inverse >= 0
                && target->relationships[size_t(inverse)].deleteRule == StoreDeleteRule::Cascade;
            // Deferred keys are checked at commit, so within a transaction a child may be written
            // before the row it refers to.
            columns << quoted(r.name) + QStringLiteral(" INTEGER REFERENCES ") + quoted(r.target)
                    + QStringLiteral("(\"_id\") ON DELETE ")
                    + (cascade ? QStringLiteral("CASCADE") : QStringLiteral("SET NULL"))
                    + QStringLiteral(" DEFERRABLE INITIALLY DEFERRED");
        }
        statements << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                          .arg(quoted(e.name), columns.join(QStringLiteral(", ")));
        // The index is not unique, so two rows with the same uuid are accepted.
        if (e.attributeIndex(QStringLiteral("uuid")) >= 0)
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (\"uuid\")")
                              .arg(quoted(e.name + QStringLiteral("_uuid")), quoted(e.name));
        for (const StoreIndex &index : e.indexes) {
            QStringList columns;
            for (const QString &column : index.columns)
                columns << quoted(column);
            // The condition goes in as raw SQL, so any names in it must already be quoted as they
            // need. It makes a partial index, which holds only the rows that meet it.
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)%4")
                              .arg(quoted(e.name + QLatin1Char('_') + index.name), quoted(e.name),
                                  columns.join(QStringLiteral(", ")),
                                  index.condition.isEmpty() ? QString()
                                                            : QStringLiteral(" WHERE ") + index.condition);
        }
        for (const StoreRelationship &r : e.relationships) {
            // SQLite does not index a foreign key column by itself; without this index, deleting a
            // referenced row would scan the whole child table. In a join table the primary key
            // rules out duplicate pairs and serves look-ups by owner, and the second index serves
            // those by target. A one-to-many side matches neither branch and adds nothing.
            if (isForeignKey(r, *this))
                statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                  .arg(quoted(e.name + QLatin1Char('_') + r.name), quoted(e.name),
                                      quoted(r.name));
            else if (isManyToMany(r) && ownsJoin(e, r))
                statements << QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"owner\" INTEGER NOT NULL "
                                             "REFERENCES %2(\"_id\") ON DELETE CASCADE DEFERRABLE INITIALLY "
                                             "DEFERRED, \"target\" INTEGER NOT NULL REFERENCES %3(\"_id\") "
                                             "ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED, "
                                             "PRIMARY KEY (\"owner\", \"target\"))")
                                  .arg(quoted(joinTable(e, r)), quoted(e.name), quoted(r.target))
                           << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (\"target\")")
                                  .arg(quoted(joinTable(e, r) + QStringLiteral("_target")),
                                      quoted(joinTable(e, r)));
        }
    }
    return statements;
}

// Returns the first problem found, or an empty text when the description is consistent.
QString StoreSchema::validate() const
{
    std::set<QString> names;
    for (const StoreEntity &e : entities) {
        if (!names.insert(e.name).second)
            return QStringLiteral("entity %1 declared twice").arg(e.name);
        for (const StoreRelationship &r : e.relationships) {
            // Searches the whole list, so a relationship may name an entity declared further down.
            const StoreEntity *target = entity(r.target);
            if (!target)
                return QStringLiteral("%1.%2 names the unknown entity %3").arg(e.name, r.name, r.target);
            const int inverse = target->relationshipIndex(r.inverse);
            if (inverse < 0)
                return QStringLiteral("%1.%2 has no inverse %3").arg(e.name, r.name, r.inverse);
            const StoreRelationship &back = target->relationships[size_t(inverse)];
            // Going to the target and back must end at the same relationship. If Recipe.tags names
            // Tag.recipes, then Tag.recipes must name tags on Recipe.
            if (back.inverse != r.name || back.target != e.name)
                return QStringLiteral("%1.%2 and its inverse disagree").arg(e.name, r.name);
            if (!r.toMany && !back.toMany)
                return QStringLiteral("%1.%2 is one-to-one, which the store does not keep")
                    .arg(e.name, r.name);
        }
    }
    return {};
}
