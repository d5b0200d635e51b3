// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The tool tip of an ingredient in the recipe editor's lists and in the addition popover's chooser:
// the library's description of it, a few brewing values and what the inventory holds of it. The
// texts are plain text (a description from a file or a peer is never read as markup); a null text
// means the library has no such ingredient and no tool tip is shown.
class BRWTooltipGenerator
{
public:
    static QString tooltipForFermentableWithUUID(const QString &uuid);
    static QString tooltipForHopWithUUID(const QString &uuid);
    static QString tooltipForOtherIngredientWithUUID(const QString &uuid);
    static QString tooltipForYeastWithUUID(const QString &uuid);
    // The tool tip for an addition of that list key ("FermentableIngredients" and the like).
    static QString tooltipForListKey(const QString &listKey, const QString &uuid);
    // The text as a tool tip that Qt shows verbatim (escaped, line breaks kept).
    static QString asPlainToolTip(const QString &text);
};
