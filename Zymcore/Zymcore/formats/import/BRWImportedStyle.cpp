// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/import/BRWImportedStyle.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/NSStringExtensions.h"
#include "formats/import/BRWIngredientNameIndex.h"
#include "formats/import/BRWParsedRecipeKeys.h"
#include "store/BRWStyles.h"

int BRWImportedStyle::guidelinesNamed(const QString &guide, int fallback)
{
    for (const char *edition : { "1999", "2004", "2008" })
        if (guide.contains(QLatin1String(edition)))
            return 0;
    for (const char *edition : { "2015", "2021" })
        if (guide.contains(QLatin1String(edition)))
            return 1;
    return fallback;
}

BRWImportedStyle::Found BRWImportedStyle::find(const Value &parsed)
{
    Found found;
    found.guidelines = guidelinesNamed(
        parsed[BRWParsedRecipeKeys::StyleGuide].toString(), BRWStyles::userPreferredStyleGuidelines());
    BRWStyles &guidelines = BRWStyles::sharedInstance();
    const Value styles = guidelines.allStylesInGuidelines(found.guidelines);
    if (styles.isEmpty())
        return found;
    const QString name = parsed[BRWParsedRecipeKeys::StyleName].toString().trimmed();

    const int sameWords = BRWIngredientNameIndex(styles, BRWRecordKeys::Name).bestMatch(name);
    if (sameWords >= 0) {
        found.style = styles[sameWords];
        return found;
    }
    int nearest = -1;
    double best = 0;
    for (int i = 0; i < styles.size(); ++i) {
        const double score
            = NSStringExtensions::similarityWithString(name, styles[i][BRWRecordKeys::Name].toString());
        if (score > best) {
            best = score;
            nearest = i;
        }
    }
    if (nearest >= 0 && best >= kNearEnough)
        found.style = styles[nearest];
    else
        found.unmatched = true;
    return found;
}
