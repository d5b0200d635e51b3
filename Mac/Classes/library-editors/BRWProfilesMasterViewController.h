// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWGeneralPurposeMasterViewController.h"

// The equipment profile list: each profile with its batch size. The last shown profile can never
// be deleted (a recipe always needs one).
class BRWProfilesMasterViewController : public BRWGeneralPurposeMasterViewController
{
    Q_OBJECT
public:
    using BRWGeneralPurposeMasterViewController::BRWGeneralPurposeMasterViewController;
    void undoPerformed() override;
    bool canDeleteLastItem() override { return false; }
    // The recipes that use the profiles, which then keep a profile of their own.
    QString deleteConsequences(const Value &items) override;

protected:
    void awakeFromNib() override;
    QString subtitleForItem(const Value &item) const override;
};
