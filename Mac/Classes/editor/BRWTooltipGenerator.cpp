// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWTooltipGenerator.h"

#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWLibraryItemView.h"
#include "calculations/BRWMaltColorValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "editor/BRWIngredientAddition.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWInventory.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWYeasts.h"

namespace
{

enum class Kind { Fermentable, Hop, Other, Yeast };

QString compose(BRWCachingModel &library, Kind kind, const QString &uuid)
{
    const Value item = library.itemWithUUID(uuid);
    if (!item.isDictionary())
        return QString();
    // The figures are shown from their stored text.
    namespace Key = BRWRecordKeys;
    QString text = BRWLibraryItemView(item).description();
    if (text.isEmpty()) {
        text = Localized_String(QStringLiteral("No Description"));
    } else if (kind == Kind::Fermentable) {
        text += QStringLiteral("\n\nColor: %1")
                    .arg(BRWMaltColorValueTransformer::convertForDisplay(item[Key::Color]));
        text += QStringLiteral("\nExtract: %1")
                    .arg(BRWPercentValueTransformer::convertForDisplay(item[Key::Extract]));
        text += QStringLiteral("\nMoisture: %1")
                    .arg(BRWPercentValueTransformer::convertForDisplay(item[Key::Moisture]));
    } else if (kind == Kind::Hop) {
        text += QStringLiteral("\n\nAlpha: %1")
                    .arg(BRWPercentValueTransformer::convertForDisplay(item[Key::Alpha]));
    }
    const Value stock = BRWInventory::sharedInstance().itemWithUUID(uuid);
    if (!stock.isDictionary())
        return text + QStringLiteral("\n\nAmount In Stock: None");
    const Value amount = stock[Key::AmountInStock];
    QString shown;
    if (kind == Kind::Yeast)
        shown = BRWIngredientAddition::packText(long(amount.intValue()));
    else if (kind == Kind::Hop)
        shown = BRWHopWeightValueTransformer::convertForDisplay(amount);
    else
        shown = BRWWeightValueTransformer::convertForDisplay(amount);
    return text + QStringLiteral("\n\nAmount In Stock: %1").arg(shown);
}

} // namespace

QString BRWTooltipGenerator::tooltipForFermentableWithUUID(const QString &uuid)
{
    return compose(BRWFermentables::sharedInstance(), Kind::Fermentable, uuid);
}

QString BRWTooltipGenerator::tooltipForHopWithUUID(const QString &uuid)
{
    return compose(BRWHops::sharedInstance(), Kind::Hop, uuid);
}

QString BRWTooltipGenerator::tooltipForOtherIngredientWithUUID(const QString &uuid)
{
    return compose(BRWOtherIngredients::sharedInstance(), Kind::Other, uuid);
}

QString BRWTooltipGenerator::tooltipForYeastWithUUID(const QString &uuid)
{
    return compose(BRWYeasts::sharedInstance(), Kind::Yeast, uuid);
}

QString BRWTooltipGenerator::tooltipForListKey(const QString &listKey, const QString &uuid)
{
    if (listKey == BRWRecordKeys::FermentableIngredients)
        return tooltipForFermentableWithUUID(uuid);
    if (listKey == BRWRecordKeys::HopIngredients)
        return tooltipForHopWithUUID(uuid);
    if (listKey == BRWRecordKeys::OtherIngredients)
        return tooltipForOtherIngredientWithUUID(uuid);
    return tooltipForYeastWithUUID(uuid);
}

QString BRWTooltipGenerator::asPlainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Qt reads a tool tip that looks like markup as rich text; a <qt> wrapper around the escaped
    // text shows it character for character.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<qt>") + escaped + QStringLiteral("</qt>");
}
