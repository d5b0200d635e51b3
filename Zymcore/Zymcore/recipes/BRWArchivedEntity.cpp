// SPDX-License-Identifier: GPL-3.0-or-later
#include "recipes/BRWArchivedEntity.h"
#include "calculations/RecordIdentity.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/StoreContext.h"
#include "recipes/BRWImageEntity.h"
#include "recipes/BRWRecipeServices.h"

#include <QDebug>

#include <algorithm>

// Turns a recipe or batch dictionary into one archived blob in the entity's "data" attribute and
// back, with a few values copied into attributes. Writing runs archivedDictionary first and
// updateWithArchivedDictionary second, so nothing on the entity changes until archiving has
// succeeded. Reading decodes the blob and then lays the attributes over it, which makes an
// attribute win over the archived value of the same key. The picture methods keep the index
// attributes of the related images gapless, so that sorting by index gives the list order.
Value BRWArchivedEntity::unarchivedDictionary(const QByteArray &data, const QString &entityName,
    const QString &uuid, const KeyedUnarchiveSelection *selection)
{
    // Absent data is an ordinary state and gives null without a warning, unlike the unreadable
    // data below.
    if (data.isEmpty())
        return Value();
    static const QStringList classes = KeyedUnarchiver::valueClasses();
    QString error;
    Value dictionary = selection ? KeyedUnarchiver::unarchivedEntries(data, *selection, classes, &error)
                                 : KeyedUnarchiver::unarchivedValue(data, classes, &error);
    // This catches a failed decode as well as an archive whose root is something other than a
    // dictionary.
    if (!dictionary.isDictionary()) {
        qWarning() << "Unreadable stored" << entityName << uuid << error;
        return Value();
    }
    return dictionary;
}

Value BRWArchivedEntity::dictionaryRepresentation() const
{
    Value dictionary = unarchivedDictionary(value("data").toData(), entityName(), uuid());
    if (dictionary.isNull())
        return Value();
    // An attribute that is not set leaves the archived value in place; the title below has no such
    // guard and replaces the archived one each time.
    if (hasValue("uuid"))
        dictionary.set(BRWRecordKeys::UUID, uuid());
    dictionary.set(titleKey(), name());
    if (hasValue("dateLastModified"))
        dictionary.set(BRWRecordKeys::DateLastModified, dateLastModified());
    if (mirrorsDateBrewed() && hasValue(BRWRecordKeys::DateBrewedAttribute))
        dictionary.set(BRWRecordKeys::DateBrewed, value(BRWRecordKeys::DateBrewedAttribute));
    return dictionary;
}

void BRWArchivedEntity::updateWithDictionaryRepresentation(const Value &dictionary, StoreContext *)
{
    if (!dictionary.isDictionary())
        return;
    QString error;
    const QByteArray data = archivedDictionary(dictionary, &error);
    if (!data.isEmpty()) {
        updateWithArchivedDictionary(dictionary, data);
        return;
    }
    // A stored entity keeps its former dictionary rather than losing it; a new one is not kept.
    qWarning() << "Cannot archive" << entityName() << uuid() << error;
    // An object inserted but holding no data has no former dictionary to fall back on, so it is
    // removed from its context.
    if (isInserted() && value("data").toData().isEmpty())
        context()->deleteObject(this);
}

QByteArray BRWArchivedEntity::archivedDictionary(const Value &dictionary, QString *error)
{
    // The repair must come before archiving, and it works on the caller's own tree, so the
    // attributes mirrored later are taken from the same repaired values that went into the
    // archive.
    recipeServices().correctForSerialization(dictionary);
    return KeyedArchiver::archivedData(dictionary, PropertyList::Format::Binary, error);
}

void BRWArchivedEntity::updateWithArchivedDictionary(const Value &dictionary, const QByteArray &data)
{
    // The entity keeps texts of its own, not shares of the dictionary's: a dictionary made on another
    // thread (a file's import) is then freed whole, and none of that thread's heap stays held by it.
    const auto own
        = [](const QString &text) { return text.isNull() ? text : QString(text.constData(), text.size()); };
    // A dictionary without a usable identity leaves the entity's present uuid alone.
    if (const Value uuid = RecordIdentity::of(dictionary[BRWRecordKeys::UUID]); !uuid.isNull())
        setUuid(own(uuid.toString()));
    if (dictionary.contains(titleKey()))
        setName(own(dictionary[titleKey()].toString()));
    // A missing or mistyped modification date becomes the present moment, so the attribute
    // receives a value on each update.
    setDateLastModified(dictionary[BRWRecordKeys::DateLastModified].isDate()
            ? dictionary[BRWRecordKeys::DateLastModified]
            : Value::now());
    if (mirrorsDateBrewed() && dictionary[BRWRecordKeys::DateBrewed].isDate())
        setValue(BRWRecordKeys::DateBrewedAttribute, dictionary[BRWRecordKeys::DateBrewed]);
    setValue("data", Value(data));
}

Value BRWArchivedEntity::mirroredValues(const Value &dictionary)
{
    Value mirrored = Value::dictionary();
    // Both title keys are tried because a static method cannot ask titleKey() which of them the
    // entity uses.
    for (const QString &key : { BRWRecordKeys::UUID, BRWRecordKeys::RecipeTitle, BRWRecordKeys::BatchTitle,
             BRWRecordKeys::DateLastModified, BRWRecordKeys::DateBrewed })
        if (dictionary.contains(key))
            mirrored.set(key, dictionary[key]);
    return mirrored;
}

std::vector<BRWImageEntity *> BRWArchivedEntity::orderedImages() const
{
    std::vector<BRWImageEntity *> images = children<BRWImageEntity>("images");
    // The stable sort keeps pictures with equal indexes in the order in which children() gave
    // them.
    std::stable_sort(images.begin(), images.end(),
        [](BRWImageEntity *a, BRWImageEntity *b) { return a->index() < b->index(); });
    return images;
}

void BRWArchivedEntity::addImagesObject(BRWImageEntity *image)
{
    // The count is taken before the picture is related, so with three pictures numbered 0 to 2 the
    // new one gets 3 and lands last.
    image->setIndex(int(children<BRWImageEntity>("images").size()));
    addRelatedObject("images", image);
}

void BRWArchivedEntity::removeImagesObject(BRWImageEntity *image)
{
    // The picture must leave the relation before renumbering, or it would still take up a number.
    // Removing the middle one of 0, 1, 2 leaves 0, 2, which becomes 0, 1.
    removeRelatedObject("images", image);
    giveImagesIndex();
}

void BRWArchivedEntity::giveImagesIndex()
{
    int index = 0;
    for (BRWImageEntity *image : orderedImages()) {
        // Pictures already in place are not written again. The hasValue test makes sure the index
        // is really stored, even where index() already reads as the wanted number.
        if (image->index() != index || !image->hasValue("index"))
            image->setIndex(index);
        ++index;
    }
}
