// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

// A cell that is only its titled box: it holds the place of an aspect of the recipe or batch that
// this build does not edit yet, so that the editor's rows and links keep their order.
class BRWEmptyCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    using BRWItemEditorCellController::BRWItemEditorCellController;
};
