// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recipes/BRWRecipeServices.h"

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Small in-memory libraries for the recipe tests: a default profile, two waters (or none), a
// placeholder style and yeast plus one real one of each, and one mash schedule.
namespace RecipeStandIns
{

Value profile();
// Installs the stand-ins; `withWaters` false gives an empty water library.
void install(bool withWaters = true);

inline const char *kPaleAleStyleUUID = "11111111-1111-4111-8111-111111111111";
inline const char *kUS05UUID = "22222222-2222-4222-8222-222222222222";
inline const char *kNoYeastUUID = "33333333-3333-4333-8333-333333333333";
inline const char *kScheduleUUID = "44444444-4444-4444-8444-444444444444";
inline const char *kAlphaWaterUUID = "55555555-5555-4555-8555-555555555555";
inline const char *kBurtonWaterUUID = "66666666-6666-4666-8666-666666666666";

} // namespace RecipeStandIns
