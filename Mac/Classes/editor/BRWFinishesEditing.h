// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A popover content that may hold a value still being typed (the ingredient addition editor): the
// cell asks it to commit that value before the popover is taken down.
class BRWFinishesEditing
{
public:
    virtual ~BRWFinishesEditing() = default;
    virtual void finishEditing() = 0;
};
