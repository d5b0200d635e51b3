// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The recipe and ingredient-pack harnesses share one road, the program's own: the bytes become a
// file with the given extension, the import manager imports it on the main operation queue into a
// throw-away store holding the shipped libraries (so ingredient and style names are matched against
// real lists), and what was stored must read back, with no "nan" or "inf" anywhere in it. The store
// is emptied of recipes again after each input.
namespace ImportHarness
{

void importBytes(const QString &extension, const QByteArray &bytes);

} // namespace ImportHarness
