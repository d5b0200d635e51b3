// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>
#include <QStringList>

// The program's settings keys and the defaults that it registers at every launch. The framework
// reads most of these keys directly at each use, so the registration must be in place before the
// store opens or anything is calculated.
class BRWDefaultsCatalogue
{
public:
    // The 23 registered keys, in registration order. Only the tests call this: they check each key
    // is registered, with its default, before the store opens.
    static const QStringList &registeredKeys();
    // The registration dictionary: every key with its default ("RepositoryIdentity" gets a new
    // upper-case UUID text at every call).
    static Value registrationDictionary();
    // Registers the defaults and synchronises the user defaults.
    static void registerApplicationDefaults();

    // An index stored under key that selects one of count entries of a list (a formula, a hop
    // form, a unit system); a value outside 0..count-1 (a hand-edited or damaged setting) reads
    // as 0, the list's first entry.
    static int listIndex(const QString &key, int count);

    // Further keys, not registered.
    static const QString PreferredStyleGuidelines;
    static const QString UUIDForDefaultProfile;
    static const QString ExpandedItems; // "BRWDefaultsExpandedItems"
    static const QString RecipeViewerMode; // "BRWDefaultsRecipeViewerModeKey"
    static const QString ShowRecipeInspector;
    static const QString SyncDevices;
    static const QString SyncIdentity; // "UUID"
    // Set when the store is first made and cleared once the welcome window's offer has been
    // answered: an offer whose import never finished (the program ended) is made again at the
    // next start.
    static const QString FirstRunOfferPending;
    // A layout-debugging switch of the original platform, removed at every launch.
    static const QString LayoutDebuggingKey;
};
