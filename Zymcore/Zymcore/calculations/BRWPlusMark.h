// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <optional>

// A stored gravity or colour that may end in "+" (style values: "this value or more"): the number
// without the mark, and the mark to show after the shown number ("+" or "").
struct BRWPlusMark {
    double value = 0;
    QString mark;

    // Null reads as 0; a value that is neither text nor a number has no figure (none, as
    // BRWQuantityText::numberForDisplay). Numbers never carry a mark.
    static std::optional<BRWPlusMark> read(const Value &value);
};
