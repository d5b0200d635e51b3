// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWEntity.h"

#include <vector>

class BRWImageEntity;
struct KeyedUnarchiveSelection;

// A store entity that keeps a whole dictionary (a recipe or a batch) as one keyed archive and
// mirrors only the values the store fetches and sorts on (identity, title, dates) in attributes
// of its own. It also keeps the order of the pictures that belong to it.
class BRWArchivedEntity : public BRWEntity
{
public:
    using BRWEntity::updateWithDictionaryRepresentation;

    // The stored dictionary with the mirrored values put back; null when there is no data (or it
    // cannot be read). A new, independent tree at every call.
    Value dictionaryRepresentation() const override;
    // The dictionary held by stored "data" of the named entity, without the mirrored values, and
    // with only the selected parts when a selection is given; null when there is no data (or it
    // cannot be read, which is logged). It touches no store, so data read on its context's thread
    // may be decoded on any other.
    static Value unarchivedDictionary(const QByteArray &data, const QString &entityName, const QString &uuid,
        const KeyedUnarchiveSelection *selection = nullptr);
    // Repairs the caller's dictionary in place, mirrors its identity, title and dates, and
    // archives it whole. No relationship is touched. A dictionary that cannot be archived (it
    // holds more values than an archive may) changes nothing, and a new entity that would be left
    // without data is deleted again: no recipe or batch is ever stored without its dictionary.
    void updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *context) override;
    // The two halves of it, for a caller that must know every dictionary can be stored before it
    // changes the store: the dictionary repaired in place and archived (empty, with the reason,
    // when it cannot be), and the entity set from the dictionary and what was made of it.
    static QByteArray archivedDictionary(const Value &dictionary, QString *error);
    void updateWithArchivedDictionary(const Value &dictionary, const QByteArray &data);
    // All that updateWithArchivedDictionary reads of a dictionary beside its archive (its identity,
    // title and dates), for a caller that holds many archived dictionaries until it stores them.
    static Value mirroredValues(const Value &dictionary);

    // The entity's pictures, in list order.
    std::vector<BRWImageEntity *> orderedImages() const;
    void addImagesObject(BRWImageEntity *image);
    void removeImagesObject(BRWImageEntity *image);
    // Renumbers the pictures 0, 1, 2, ... in their present order.
    void giveImagesIndex();

protected:
    // "RecipeTitle" or "BatchTitle".
    virtual QString titleKey() const = 0;
    // Batches also mirror their brewing date.
    virtual bool mirrorsDateBrewed() const { return false; }
};
