// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The keys a BeerXML or REC reader gives a parsed-recipe record beside the BeerXML element names
// it keeps (NAME, TYPE, AMOUNT, ...) and the recipe keys it fills itself (BRWRecordKeys): what
// the file says of the style, the yeasts and the mash, read by the import mapping
// (BRWFileImportOperation) and never stored.
namespace BRWParsedRecipeKeys
{

// The style's name as the file gives it, the words of its category, and its guide's title.
inline const QString StyleName = QStringLiteral("STYLENAME");
inline const QString StyleCategory = QStringLiteral("STYLECATEGORY");
inline const QString StyleGuide = QStringLiteral("STYLEGUIDE");
// The style's code in its guidelines, category number and letter ("16A"), when the file gives it.
inline const QString StyleCode = QStringLiteral("STYLECODE");
// The ranges the file's style allows, each under "STYLE_" and its BeerXML element's name
// ("STYLE_OG_MIN"), in the order a recipe's notes give them.
inline constexpr const char *kStyleRanges[][2] = { { "OG_MIN", "OG_MAX" }, { "FG_MIN", "FG_MAX" },
    { "IBU_MIN", "IBU_MAX" }, { "COLOR_MIN", "COLOR_MAX" }, { "ABV_MIN", "ABV_MAX" } };
inline QString styleRangeKey(const char *element)
{
    return QStringLiteral("STYLE_") + QLatin1String(element);
}

// Each entry of the recipe's "YeastIngredients" as the file states it.
inline const QString YeastName = QStringLiteral("YEAST NAME");
inline const QString YeastType = QStringLiteral("YEAST TYPE");
inline const QString YeastForm = QStringLiteral("YEAST FORM");
inline const QString YeastLaboratory = QStringLiteral("YEAST LABORATORY");
inline const QString YeastProductID = QStringLiteral("YEAST PRODUCT_ID");
inline const QString YeastAttenuation = QStringLiteral("YEAST ATTENUATION");

// The boil of the recipe's equipment, for a recipe that states none of its own.
inline const QString EquipmentBoilTime = QStringLiteral("EQUIPMENT_BOIL_TIME");
// The percent of the wort the recipe's equipment boils off in an hour, for a recipe that states no
// pre-boil volume.
inline const QString EquipmentEvaporation = QStringLiteral("EQUIPMENT_EVAP_RATE");
// The recipe's colour as its file states it, in SRM.
inline const QString StatedColour = QStringLiteral("STATED_COLOR");
// The mash steps, as records of BeerXML's MASH_STEP elements.
inline const QString MashSteps = QStringLiteral("MASHSTEPS");

} // namespace BRWParsedRecipeKeys
