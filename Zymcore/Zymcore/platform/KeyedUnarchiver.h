// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/KeyedArchiver.h"
#include "platform/Value.h"
#include "platform/ValueBounds.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Reads keyed archives (the format KeyedArchiver describes) written by us or by the platform's
// archiver on the handheld. The bytes may come from a sync peer, so nothing in them is trusted:
// only the classes the caller allows are decoded, nesting, object count and the size of the
// decoded tree are bounded, cycles and references to missing objects are refused, and any value
// of the wrong kind is an error with a message. A failure never returns part of a tree.
//
// Decoded containers are mutable or immutable as their archived class says; an object referred to
// from two places decodes once and both places share it. NSMutableString and NSMutableData
// objects ({"NS.string"}, {"NS.data"}) and plain property-list dates are read as text, data and
// dates, so archives from older writers read too.
// The bounds on what one archive may make.
// The property list beneath an archive is held to PropertyList::kMaxExpandedValues as every
// property list is, and the archiver writes nothing the reader would refuse.
struct KeyedUnarchiveLimits {
    int maxDepth = 256;
    int maxObjects = int(ValueBounds::kMaximumValues);
    // Values in the decoded tree, counting a shared object at each place it appears, so a small
    // archive cannot make a tree too big to walk.
    qint64 maxValues = ValueBounds::kMaximumValues;
};

// The parts of an archive a reader wants: of a dictionary root the entries under rootKeys and, of
// each dictionary two levels below the root (the elements of the arrays it holds), the entries
// under nestedKeys, or all of them when nestedKeys is empty. A dictionary met at several places
// decodes once, as it is first met.
struct KeyedUnarchiveSelection {
    QStringList rootKeys;
    QStringList nestedKeys;
};

class KeyedUnarchiver
{
public:
    using Limits = KeyedUnarchiveLimits;

    // The classes of the value tree: NSArray, NSMutableArray, NSDictionary, NSMutableDictionary,
    // NSString, NSMutableString, NSNumber, NSDate, NSData, NSMutableData, NSNull.
    static QStringList valueClasses();

    // The root as a value tree; every class met must be in allowedClasses. Null and a message on
    // failure (a null root archived as "$null" also reads as null, with no message).
    static Value unarchivedValue(const QByteArray &bytes, const QStringList &allowedClasses = valueClasses(),
        QString *error = nullptr, const Limits &limits = Limits());

    // The root dictionary with only the selected entries: the archive's other entries are neither
    // decoded nor checked, so a reader that needs a few parts of a large archive pays for those
    // alone. Null and a message on failure, or when the root is no dictionary.
    static Value unarchivedEntries(const QByteArray &bytes, const KeyedUnarchiveSelection &selection,
        const QStringList &allowedClasses = valueClasses(), QString *error = nullptr,
        const Limits &limits = Limits());

    // A root object of an allowed class (not one of the value classes), with its fields decoded:
    // inline numbers as they stand, references as values. A field archived as "$null" is left out,
    // as a missing one is. Nothing and a message on failure.
    static std::optional<KeyedArchiver::Object> unarchivedObject(const QByteArray &bytes,
        const QStringList &allowedClasses, QString *error = nullptr, const Limits &limits = Limits());
};
