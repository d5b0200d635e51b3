// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// A small pale ale as the recipe library hands it out, and a batch brewed from it, with a mash
// schedule, lots drawn from the inventory, notes with line breaks and a few hostile names.
namespace RenderingFixtures
{

// The brewing defaults the application registers at launch (boiling point, hop adjustments,
// units), so recalculated figures are those a user sees.
void registerBrewingDefaults();

Value paleAleRecipe();
Value paleAleBatch();
// Every marker key still on the page, and whether "nan"/"inf" shows anywhere in its text.
QStringList leftoverMarkers(const QString &page);
bool showsNotANumber(const QString &page);
// The suggest-a-beer report as the page's run makes it (on the pool, delivered through the main
// loop); what the run leaves for after the delivery (the needs file written) is done before it returns.
QString suggestABeerReport();

} // namespace RenderingFixtures
