// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/ing/BRWIngFile.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/Safety.h"
#include "store/BRWFermentables.h"
#include "store/BRWHops.h"
#include "store/BRWOtherIngredients.h"
#include "store/BRWYeasts.h"

#include <algorithm>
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

Value BRWIngFile::parseFileData(const QByteArray &bytes, QString *error)
{
    return Safety::safeJSONObjectWithData(bytes, error);
}

void BRWIngFile::installIngredients(const Value &pack)
{
    installIngredients(pack, [] { return true; });
}

BRWIngFile::Installation BRWIngFile::installIngredients(
    const Value &pack, const std::function<bool()> &between)
{
    Installation installation;
    const Value ingredients = pack[kItemsKey];
    const Value type = pack[BRWRecordKeys::IngredientType];
    if (!ingredients.isArray() || !type.isString())
        return installation;
    const PackKind *kind = nullptr;
    for (const PackKind &each : kKinds)
        if (type.toString() == QLatin1String(each.type))
            kind = &each;
    if (!kind)
        return installation;
    const Value::Array &items = ingredients.items();
    installation.inPack = int(items.size());
    const qsizetype kept = std::min<qsizetype>(items.size(), kMaximumItemsPerPack);
    for (qsizetype start = 0; start < kept; start += kItemsPerPortion) {
        if (start > 0 && !between()) {
            installation.stopped = true;
            break;
        }
        const qsizetype end = std::min<qsizetype>(start + kItemsPerPortion, kept);
        Value portion = Value::array();
        for (qsizetype i = start; i < end; ++i)
            portion.append(items[size_t(i)]);
        kind->library().addItemsFromArray(portion);
        installation.installed = int(end);
    }
    return installation;
}
