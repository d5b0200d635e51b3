// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/BRWFermentableType.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/NSStringExtensions.h"
#include "formats/import/BRWIngredientNameIndex.h"

namespace
{

bool hasAnyWord(const QStringList &words, std::initializer_list<const char *> wanted)
{
    for (const char *word : wanted)
        if (words.contains(QLatin1String(word)))
            return true;
    return false;
}

} // namespace

BRWFermentableType::Kind BRWFermentableType::kindOf(const Value &addition)
{
    const QStringList words = BRWIngredientNameIndex::words(BRWAdditionView(addition).ingredientName());
    if (NSStringExtensions::boolFromString(addition[BRWRecordKeys::IsGrain].toString()))
        return hasAnyWord(words, { "FLAKED", "TORRIFIED", "TORREFIED", "ROLLED", "UNMALTED" }) ? Kind::Adjunct
                                                                                               : Kind::Grain;
    if (hasAnyWord(words,
            { "SUGAR", "SUGARS", "HONEY", "SYRUP", "MOLASSES", "TREACLE", "CANDI", "CANDY", "DEXTROSE",
                "SUCROSE", "LACTOSE", "MALTODEXTRIN", "INVERT", "AGAVE", "JAGGERY", "PILONCILLO", "MAPLE" }))
        return Kind::Sugar;
    if (hasAnyWord(words, { "DME", "DRY", "DRIED", "SPRAY", "SPRAYMALT", "POWDER" }))
        return Kind::DryExtract;
    return Kind::Extract;
}

QString BRWFermentableType::beerXMLName(Kind kind)
{
    switch (kind) {
    case Kind::Grain:
        return QStringLiteral("Grain");
    case Kind::Extract:
        return QStringLiteral("Extract");
    case Kind::DryExtract:
        return QStringLiteral("Dry Extract");
    case Kind::Sugar:
        return QStringLiteral("Sugar");
    case Kind::Adjunct:
        return QStringLiteral("Adjunct");
    }
    return QStringLiteral("Grain");
}

int BRWFermentableType::recCode(Kind kind)
{
    switch (kind) {
    case Kind::Grain:
        return 1;
    case Kind::Extract:
    case Kind::DryExtract:
        return 2;
    case Kind::Sugar:
        return 3;
    case Kind::Adjunct:
        return 4;
    }
    return 1;
}

bool BRWFermentableType::isAddedAfterBoil(const Value &addition)
{
    return BRWAdditionView(addition).when() == QLatin1String("End Of Boil");
}
