// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The fixed addition times whose texts fill an addition's "When". Each list is in the order of the
// brew day, which is also the order additions sort in. The texts are stored in recipes and files,
// so they never change; show them through the localized text lookup.

// "In Mash/Steeped", "Start Of Boil", "End Of Boil".
const QStringList &BRWFermentableWhens();

// The 23 hop times from "In Mash" to "Dry-Hopped".
const QStringList &BRWHopWhens();

// The boil minutes of each entry of BRWHopWhens(), as stored text. The first
// BRWHopWhensTakingBoilDuration entries ("In Mash", "First Wort Hopped", "All Of Boil") last the
// whole boil, so they take the recipe's own "BoilDuration" text, passed in here.
inline constexpr int BRWHopWhensTakingBoilDuration = 3;
QStringList BRWHopWhenMinutes(const QString &boilDuration);

// "In Mash", "In Boil", "In Fermenter", "In Dispense Vessel".
const QStringList &BRWOtherWhens();
