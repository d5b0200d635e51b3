// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWVolumesCellController.h"

// The volumes measured on brew day, in the batch's "Actuals", on the fields of the target volumes
// cell. Unlike the targets they never touch the recipe's equipment profile.
class BRWActualVolumesCellController : public BRWVolumesCellController
{
    Q_OBJECT
public:
    using BRWVolumesCellController::BRWVolumesCellController;

    void prepareCell() override;
    void valueChanged(int tag) override;
};
