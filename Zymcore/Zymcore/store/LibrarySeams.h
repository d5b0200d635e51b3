// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The few helpers the libraries borrow from the text helpers: kept in one place so the libraries
// read the same whichever way they are provided.
namespace LibrarySeams {

// The application's localized text for the key.
QString localized(const QString &key);
// Letter-pair similarity of two texts, 0 to 1.
double similarity(const QString &a, const QString &b);

} // namespace LibrarySeams
