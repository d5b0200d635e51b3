// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/TextBounds.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"

#include <utility>
#include <vector>

namespace TextBounds
{

namespace
{

// The text cut to its bound, or a null value when it is within it.
Value cut(const Value &text, bool name)
{
    const int bound = name ? kMaximumNameLength : kMaximumTextLength;
    const QString value = text.toString();
    return value.size() > bound ? Value(leftOf(value, bound)) : Value();
}

void note(QStringList &cutKeys, const QString &key)
{
    if (!cutKeys.contains(key))
        cutKeys << key;
}

void cutInto(Value container, const QString &ownerKey, QStringList &cutKeys)
{
    if (container.isDictionary()) {
        // Most texts are within any bound: only one longer than a name may be cut, and only then
        // is its key asked whether it names something. The cuts are made once the walk is done.
        std::vector<std::pair<QString, Value>> shorter;
        for (const auto &[key, item] : std::as_const(container).map()) {
            if (item.isString()) {
                if (item.toString().size() <= kMaximumNameLength)
                    continue;
                if (Value cutText = cut(item, isNameKey(key)); !cutText.isNull()) {
                    shorter.emplace_back(key, std::move(cutText));
                    note(cutKeys, key);
                }
            } else if (item.isContainer()) {
                cutInto(item, key, cutKeys);
            }
        }
        for (const auto &[key, text] : shorter)
            container.set(key, text);
    } else if (container.isArray()) {
        const int n = container.size();
        for (int i = 0; i < n; ++i) {
            const Value item = container[i];
            if (item.isString()) {
                if (const Value shorter = cut(item, false); !shorter.isNull()) {
                    container.set(i, shorter);
                    note(cutKeys, ownerKey);
                }
            } else if (item.isContainer()) {
                cutInto(item, ownerKey, cutKeys);
            }
        }
    }
}

} // namespace

bool isNameKey(const QString &key)
{
    // The program's own keys ("RecipeTitle", "Name", "Variety") and the parsed BeerXML and REC
    // ones ("NAME", "YEAST NAME", "BREWER").
    static const QStringList names { BRWRecordKeys::Variety, BRWRecordKeys::Ingredient, BRWRecordKeys::Brewer,
        BRWRecordKeys::Laboratory, BRWRecordKeys::Origin, BRWRecordKeys::Supplier };
    for (const QString &name : names)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return key.endsWith(QLatin1String("Title"), Qt::CaseInsensitive)
        || key.endsWith(BRWRecordKeys::Name, Qt::CaseInsensitive);
}

QStringList cutLongTexts(Value tree)
{
    QStringList cutKeys;
    if (tree.isContainer())
        cutInto(tree, QString(), cutKeys);
    return cutKeys;
}

QString report(const QString &owner, const QStringList &cutKeys)
{
    if (cutKeys.isEmpty())
        return QString();
    return Localized_String(
        QStringLiteral("%1: texts too long were cut (names to %2 characters, other texts to %3 K): %4"))
        .arg(owner)
        .arg(kMaximumNameLength)
        .arg(kMaximumTextLength / 1024)
        .arg(cutKeys.join(QStringLiteral(", ")));
}

QString leftOf(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // A character beyond the first 65,536 takes two units; it is never cut in half.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace TextBounds
