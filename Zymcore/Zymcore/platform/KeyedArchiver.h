// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PropertyList.h"
#include "platform/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writes keyed archives in the platform archiver's format, byte for byte what the handheld's
// keyed unarchiver expects: stored recipe and batch dictionaries, the "BRWRecipePasteboard" drag
// data and the sync messages all travel this way. KeyedUnarchiver reads them back.
//
// The archive is a property list {"$archiver": "NSKeyedArchiver", "$version": 100000,
// "$top": {"root": UID}, "$objects": [...]}; "$objects" starts with "$null" (UID 0, nil). In it:
// - text, integers, reals, booleans and data stand inline as plain property-list values;
// - a dictionary is {"NS.keys": [UID...], "NS.objects": [UID...], "$class": UID}, an array
//   {"NS.objects": [UID...], "$class": UID}, a date {"NS.time": seconds since 2001, "$class": UID};
// - "$class" refers to a class descriptor {"$classname": name, "$classes": [name, superclasses]}:
//   NSMutableDictionary or NSDictionary, NSMutableArray or NSArray by the container's mutability,
//   NSDate; a null inside a container becomes an NSNull object, a null root the "$null" reference.
// Equal text, numbers and data are stored once; a container held twice in the tree is archived
// once and both places refer to it. A tree that contains itself is refused.
//
// Custom objects (the sync message "MTMessage") are an Object: a class name, its class chain and
// a dictionary of fields coded as the platform's keyed coder does: integers, reals and booleans
// inline under their key (the 32-bit and 64-bit integer codings look alike), anything else as a
// reference to an archived object, and a null field as the "$null" reference.
class KeyedArchiver
{
public:
    struct Object {
        QString className;
        // The class and its superclasses, most derived first; empty means {className, "NSObject"}.
        QStringList classes;
        // A dictionary of the encoded keys.
        Value fields = Value::dictionary();
    };

    static constexpr int kVersion = 100000;

    // An empty result and a message on failure (a tree that contains itself, or nested deeper
    // than KeyedUnarchiver accepts).
    static QByteArray archivedData(const Value &root,
        PropertyList::Format format = PropertyList::Format::Binary, QString *error = nullptr);
    static QByteArray archivedData(const Object &root,
        PropertyList::Format format = PropertyList::Format::Binary, QString *error = nullptr);
};
