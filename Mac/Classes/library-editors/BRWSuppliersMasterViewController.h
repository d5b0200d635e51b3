// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWGeneralPurposeMasterViewController.h"

// The supplier list: each supplier with its location. The last shown supplier can never be
// deleted (an order always needs one).
class BRWSuppliersMasterViewController : public BRWGeneralPurposeMasterViewController
{
    Q_OBJECT
public:
    using BRWGeneralPurposeMasterViewController::BRWGeneralPurposeMasterViewController;
    void undoPerformed() override;
    bool canDeleteLastItem() override { return false; }
    // The suppliers' orders, which stay listed under the supplier's name.
    QString deleteConsequences(const Value &items) override;

protected:
    void awakeFromNib() override;
    QString subtitleForItem(const Value &item) const override;
};
