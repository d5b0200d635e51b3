// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

// The hop library: hop varieties with their alpha acid (BRWHopItem, name key "Variety").
class BRWHops : public BRWCachingModel
{
public:
    static BRWHops &sharedInstance();
    BRWHops();

    QString entityClass() const override { return QStringLiteral("BRWHopEntity"); }
    void prepareNewItem(Value &item) override;
};
