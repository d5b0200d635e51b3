// SPDX-License-Identifier: GPL-3.0-or-later
// The store's first-run and launch operations on the shipped library lists.
#include "store/BRWCoreDataModel.h"

#include "store/BRWShippedLibraries.h"

void BRWCoreDataModel::installInitialState()
{
    BRWShippedLibraries::installInitialState();
}

void BRWCoreDataModel::checkVersionsAndUpdateIfNecessary()
{
    BRWShippedLibraries::checkVersionsAndUpdateIfNecessary();
}
