// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/import/BRWImportedStyle.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/NSStringExtensions.h"
#include "formats/import/BRWIngredientNameIndex.h"
#include "formats/import/BRWParsedRecipeKeys.h"
#include "store/BRWStyles.h"

#include <QHash>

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

QString BRWImportedStyle::folded(const QString &name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            plain += c;
    }
    plain = plain.toCaseFolded();
    plain.replace(QChar(0x00DF), QLatin1String("ss"));
    plain.replace(QChar(0x1E9E), QLatin1String("ss"));
    return plain.simplified();
}

namespace
{

// A style's name folded. The guidelines' few hundred names are folded once, not for every recipe
// of a file (kRememberedNames bounds what is kept, should the guidelines ever change).
QString foldedStyleName(const QString &name)
{
    constexpr qsizetype kRememberedNames = 4096;
    thread_local QHash<QString, QString> folded;
    if (const auto known = folded.constFind(name); known != folded.constEnd())
        return *known;
    if (folded.size() >= kRememberedNames)
        folded.clear();
    return *folded.insert(name, BRWImportedStyle::folded(name));
}

// The style of exactly the name in any shipped guidelines, those to search first before the
// others; among several of that name, the first of the given code, else the first.
BRWImportedStyle::Found exactlyNamed(const QString &name, const QString &code, int first)
{
    BRWImportedStyle::Found found;
    const QString key = BRWImportedStyle::folded(name);
    if (key.isEmpty())
        return found;
    QList<int> order { first };
    for (int set = 0; set < BRWStyles::allTitlesForStyleGuidelines().size(); ++set)
        if (set != first)
            order << set;
    BRWStyles &guidelines = BRWStyles::sharedInstance();
    for (const int set : order) {
        const Value styles = guidelines.allStylesInGuidelines(set);
        for (const Value &style : styles.items()) {
            if (foldedStyleName(style[BRWRecordKeys::Name].toString()) != key)
                continue;
            const bool sameCode = !code.isEmpty()
                && style[BRWRecordKeys::Category].toString().trimmed().compare(code, Qt::CaseInsensitive)
                    == 0;
            if (sameCode || !found.style.isDictionary()) {
                found.style = style;
                found.guidelines = set;
            }
            if (sameCode || code.isEmpty())
                return found;
        }
    }
    return found;
}

} // namespace

BRWImportedStyle::Found BRWImportedStyle::find(const Value &parsed)
{
    Found found;
    found.guidelines = guidelinesNamed(
        parsed[BRWParsedRecipeKeys::StyleGuide].toString(), BRWStyles::userPreferredStyleGuidelines());
    const QString name = parsed[BRWParsedRecipeKeys::StyleName].toString().trimmed();
    const Found exact
        = exactlyNamed(name, parsed[BRWParsedRecipeKeys::StyleCode].toString().trimmed(), found.guidelines);
    if (exact.style.isDictionary())
        return exact;
    BRWStyles &guidelines = BRWStyles::sharedInstance();
    const Value styles = guidelines.allStylesInGuidelines(found.guidelines);
    if (styles.isEmpty())
        return found;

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
