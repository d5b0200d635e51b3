// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where every transient popover window of the program goes: on the preferred side of the control
// (or the part of it) that opened it, else on the opposite side when the preferred one has no room,
// else moved inside the available area of the control's screen. None of it ever opens off screen,
// near an edge or on a small screen; a popover larger than the whole area is made to fit it.
namespace PopoverPlacement
{

enum class Side { Below, Above, Right, Left };

// The frame of a popover of the given size beside the anchor (both in screen coordinates) inside
// the area. Centred on the anchor across the side it opens on, left-aligned with it above or below.
QRect placed(QSize size, const QRect &anchor, const QRect &area, Side preferred);

// Shows the popover beside the anchor widget, or beside anchorRect (in the anchor's coordinates)
// when it is given.
void showAt(
    QWidget *popover, QWidget *anchor, Side preferred = Side::Below, const QRect &anchorRect = QRect());

} // namespace PopoverPlacement
