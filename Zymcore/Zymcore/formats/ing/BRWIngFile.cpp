// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/ing/BRWIngFile.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/Safety.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWYeasts.h"

#include <array>

namespace
{

// The pack's own name for its items.
const QString kItemsKey = QStringLiteral("Ingredients");

struct PackKind {
    const QString *marker; // the key that marks the first item as of this kind; nullptr: the rest
    const char *type;
    BRWCachingModel &(*library)();
};

// Tested in order: the first whose marker the first item holds gives the pack's type.
const std::array<PackKind, 4> kKinds { {
    { &BRWRecordKeys::IsGrain, "Fermentable",
        []() -> BRWCachingModel & { return BRWFermentables::sharedInstance(); } },
    { &BRWRecordKeys::Alpha, "Hop", []() -> BRWCachingModel & { return BRWHops::sharedInstance(); } },
    { &BRWRecordKeys::Attenuation, "Yeast",
        []() -> BRWCachingModel & { return BRWYeasts::sharedInstance(); } },
    { nullptr, "Other", []() -> BRWCachingModel & { return BRWOtherIngredients::sharedInstance(); } },
} };

} // namespace

Value BRWIngFile::packageIngredients(const Value &items)
{
    if (!items.isArray() || items.isEmpty())
        return Value::dictionary();
    const Value first = items[0];
    QString type;
    for (const PackKind &kind : kKinds) {
        if (!kind.marker || (first.isDictionary() && first.contains(*kind.marker))) {
            type = QString::fromLatin1(kind.type);
            break;
        }
    }
    return Value::dictionary({ { BRWRecordKeys::IngredientType, type }, { kItemsKey, items } });
}

QByteArray BRWIngFile::dataForItem(const Value &pack)
{
    return Safety::safeDataWithJSONObject(pack, true);
}

Value BRWIngFile::parseFileData(const QByteArray &bytes)
{
    return Safety::safeJSONObjectWithData(bytes);
}

void BRWIngFile::installIngredients(const Value &pack)
{
    const Value ingredients = pack[kItemsKey];
    const Value type = pack[BRWRecordKeys::IngredientType];
    if (!ingredients.isArray() || !type.isString())
        return;
    for (const PackKind &kind : kKinds) {
        if (type.toString() == QLatin1String(kind.type)) {
            kind.library().addItemsFromArray(ingredients);
            return;
        }
    }
}
