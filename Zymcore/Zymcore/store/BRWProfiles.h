// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

// The equipment profile library (BRWProfileItem, name key "ProfileName"). A recipe carries a copy
// of one profile under "Profile" and takes its volumes, mash schedule, waters, efficiency and boil
// time from it; this library moves those values between profiles and recipes, tells whether a
// recipe's copy still matches the stored profile, and keeps the user's default profile.
class BRWProfiles : public BRWCachingModel
{
public:
    static BRWProfiles &sharedInstance();
    BRWProfiles();

    QString entityClass() const override { return QStringLiteral("BRWProfileEntity"); }
    void prepareNewItem(Value &item) override;
    // Also repairs a "BoilDuration" or "ExtractEfficiency" stored in an older, non-text form.
    Value itemWithUUID(const QString &uuid) override;
    using BRWCachingModel::itemWithUUID;

    // The profile "UUIDForDefaultProfile" names; else the first in name order (which becomes the
    // default); else a new one, created and made the default.
    Value defaultProfile();

    // A new profile with the defaults, not stored.
    static Value tempProfile();
    static void updateRecipe(Value &recipe, const Value &profile);
    static void updateProfile(Value &profile, const Value &recipe);
    // Same identity and all six volumes within 49 ml.
    static bool isProfile(const Value &profile, const Value &other);
    static bool volumeSimilarForKey(const QString &key, const Value &profile, const Value &other);

private:
    static void writeNewProfileValues(Value &item);
};
