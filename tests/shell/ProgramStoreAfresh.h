// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDefaultsCatalogue.h"
#include "platform/UserDefaults.h"
#include "store/BRWCoreDataModel.h"

// Opens the program's store as a launch does, with the program's defaults and nothing else the
// tests before set in them.
inline void openProgramStoreAfresh()
{
    UserDefaults::standard().resetForTesting();
    BRWDefaultsCatalogue::registerApplicationDefaults();
    BRWCoreDataModel::sharedInstance().resetForTesting();
    BRWCoreDataModel::sharedInstance().setDataStorage(BRWDataStorageApplicationSupport);
}
