// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Where a transient popover window goes: below the control that opened it, or above it when there
// is no room below, and always moved inside the available area of the control's screen, so that
// none of it opens off screen near an edge.
namespace PopoverPlacement
{

void showAt(QWidget *popover, QWidget *anchor);

} // namespace PopoverPlacement
