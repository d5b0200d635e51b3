// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

// What the published BeerXML 1.0 standard requires of each record of a document, as a table: the
// elements each record must hold, the sets of words a list element takes, and the elements that
// must be numbers (or specific gravities, or TRUE/FALSE). The validating reader of our tests: a
// peer that checks a file against the standard refuses one that fails any of these.
namespace BeerXMLStandard
{
// One line for each thing the document lacks or holds against the standard, naming where
// ("RECIPE 1/MASH/MASH_STEPS/MASH_STEP 1: no STEP_TEMP"); empty when it holds all.
QStringList problemsIn(const QByteArray &document);
} // namespace BeerXMLStandard
