// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class BRWNewCalculatorController;

// The calculators window's layout: makes the eleven panes, the start page with its buttons and
// the eleven calculator pages, binds every control to its pane and fills the panes' outlets.
namespace BRWCalculatorsLayout
{

void load(BRWNewCalculatorController &controller);

} // namespace BRWCalculatorsLayout
