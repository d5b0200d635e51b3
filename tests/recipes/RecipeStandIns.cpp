// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecipeStandIns.h"

namespace RecipeStandIns
{

// Fills the recipe services with small in-memory answers, so recipe code can run without real
// libraries. Calling install first clears the services and then assigns one lambda per lookup.
// Each lookup builds a fresh dictionary or array when it is called, and profile supplies the
// default one. The entries refer to each other by UUID: the profile's preferred mash schedule is
// the one schedule that the lookup by UUID knows. Numbers are held as text.
Value profile()
{
    return Value::dictionary(
        { { "UUID", "77777777-7777-4777-8777-777777777777" }, { "ProfileName", "Home Brewery" },
            { "PreBoilVolume", "27000.000000" }, { "PostBoilVolume", "23000.000000" },
            { "VolumeToFermenter", "21000.000000" }, { "VolumeWaterAdded", "0.000000" },
            { "VolumeAtPitching", "21000.000000" }, { "FinishedBatchVolume", "20000.000000" },
            { "PreferredMashSchedule", kScheduleUUID }, { "PreferredRecipeType", "Full Mash" },
            { "ExtractEfficiency", "72.000000" }, { "BoilDuration", "60" }, { "WaterGrainRatio", "2.700000" },
            { "MTThermalMass", "0.300000" }, { "PreferredSpargeMethod", "Batch Sparge" } });
}

void install(bool withWaters)
{
    // Start from cleared services, so that nothing set by an earlier test stays behind.
    BRWRecipeServices::reset();
    BRWRecipeServices &s = BRWRecipeServices::current();
    s.defaultProfile = [] { return profile(); };
    s.noChosenStyle = [] { return Value::dictionary({ { "UUID", "" }, { "Name", "No Style Chosen" } }); };
    s.userPreferredStyleGuidelines = [] { return 1; };
    // Pale Ale exists only under guidelines 0, while the preferred guidelines above are 1, so a
    // lookup with the preferred value gets a null Value.
    s.styleWithName = [](const QString &name, int guidelines) {
        if (name == "Pale Ale" && guidelines == 0)
            return Value::dictionary({ { "UUID", kPaleAleStyleUUID }, { "Name", "Pale Ale" } });
        return Value();
    };
    // The flag is captured by value because the lambda runs after install has returned.
    s.allWaters = [withWaters] {
        if (!withWaters)
            return Value::array();
        return Value::array({ Value::dictionary({ { "UUID", kAlphaWaterUUID }, { "Name", "Alpha Soft" } }),
            Value::dictionary({ { "UUID", kBurtonWaterUUID }, { "Name", "Burton" } }) });
    };
    // An unknown UUID gives a null Value. The known schedule has an empty list of steps.
    s.mashScheduleWithUUID = [](const QString &uuid) {
        if (uuid != kScheduleUUID)
            return Value();
        return Value::dictionary({ { "UUID", kScheduleUUID }, { "ScheduleName", "Single Infusion" },
            { "Steps", Value::array() } });
    };
    s.noChosenYeast = [] { return Value::dictionary({ { "UUID", kNoYeastUUID }, { "Name", "No Yeast" } }); };
    s.yeastForName = [](const QString &name) {
        if (name == "US-05")
            return Value::dictionary(
                { { "UUID", kUS05UUID }, { "Name", "US-05" }, { "Attenuation", "78.0" } });
        if (name == "No Yeast")
            return Value::dictionary({ { "UUID", kNoYeastUUID }, { "Name", "No Yeast" } });
        return Value();
    };
}

} // namespace RecipeStandIns
