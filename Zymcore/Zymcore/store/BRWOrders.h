// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

// The orders library over BRWOrderEntity (display-name key "Name"), whose order items are
// BRWOrderItemEntity objects. This much serves the clean-ups that go with removing a library
// ingredient or a supplier; they open no undo group and do not save, so they land in the caller's
// group and save.
class BRWOrders : public BRWCachingModel {
public:
    static BRWOrders &sharedInstance();
    BRWOrders();

    QString entityClass() const override { return QStringLiteral("BRWOrderEntity"); }
    void prepareNewItem(Value &item) override;

    // Every order item of the ingredient (delivered or not) leaves its order, which is stamped
    // with now, and is deleted.
    void removeOrderItemsForIngredientWithUUID(const QString &uuid);
    // Every order of the supplier is deleted, with its order items.
    void removeOrdersForSupplierUUID(const QString &uuid);
};
