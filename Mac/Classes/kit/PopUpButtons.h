// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;
class QWidget;

// The pop-up buttons whose items change while they are on screen (suppliers, ingredients, the
// choices of a library item). Qt measures a pop-up's items once, when it is first shown: one first
// shown empty, as an editor's are before an item arrives, cut every later name short ("Malt Sho")
// until the next start. These are measured again whenever their items change.
namespace PopUpButtons
{

QComboBox *make(QWidget *parent);

} // namespace PopUpButtons
