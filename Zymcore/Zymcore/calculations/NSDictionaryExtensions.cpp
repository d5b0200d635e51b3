// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/NSDictionaryExtensions.h"
#include "calculations/RecordIdentity.h"

#include "platform/InternalInconsistencyException.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace NSDictionaryExtensions
{

Value duplicate(const Value &dictionary)
{
    return dictionary.duplicate();
}

namespace
{

bool isMutableContainer(const Value &v)
{
    return v.isContainer() && v.isMutable();
}

// Whether a text holds half of a surrogate pair, which the archive cannot hold alone: only such a
// text goes through UTF-8, which replaces a lone half, and every other text is left as it stands.
bool holdsSurrogate(const Value &text)
{
    const QString string = text.toString();
    return std::any_of(string.cbegin(), string.cend(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

void correctForSerialization(Value object)
{
    if (!isMutableContainer(object))
        return;
    if (object.isArray()) {
        for (Value &item : object.items()) {
            if (isMutableContainer(item))
                correctForSerialization(item);
        }
        return;
    }
    // Long texts (notes, pasted instructions) are kept whole: nothing in the store or the file
    // formats limits a text's length, and dropping one would lose the user's words.
    QStringList unnamed;
    for (auto &[key, item] : object.map()) {
        if (item.isString()) {
            if (holdsSurrogate(item))
                item = Value(QString::fromUtf8(item.toString().toUtf8()));
        } else if (item.isNumber() && RecordIdentity::isIdentityKey(key)) {
            // An identity held as a number is its integer text; one that is no whole number names
            // no record and goes.
            item = RecordIdentity::of(item);
            if (item.isNull())
                unnamed << key;
        } else if (item.isNumber()) {
            item = Value(NumberText::fromFloat(item.floatValue()));
        } else if (isMutableContainer(item)) {
            correctForSerialization(item);
        }
    }
    for (const QString &key : unnamed)
        object.remove(key);
}

void removeSpacesInKeys(Value dictionary)
{
    removeSpacesInKeysOfObject(dictionary);
}

namespace
{

void removeSpacesWalk(Value object)
{
    if (!isMutableContainer(object))
        return;
    if (object.isArray()) {
        for (Value &item : object.items())
            removeSpacesWalk(item);
        return;
    }
    for (const QString &key : object.keys()) {
        QString newKey = key;
        newKey.remove(QLatin1Char(' '));
        if (newKey != key) {
            const Value item = object[key];
            object.set(newKey, item);
            object.remove(key);
        }
        removeSpacesWalk(object[newKey]);
    }
}

} // namespace

void removeSpacesInKeysOfObject(Value object)
{
    if (object.isNull())
        return;
    if (!isMutableContainer(object))
        throw InternalInconsistencyException(QStringLiteral(
            "NSDictionaryExtensions: Non-mutable object passed to to removeSpacesInKeysOfObject:"));
    removeSpacesWalk(object);
}

} // namespace NSDictionaryExtensions
