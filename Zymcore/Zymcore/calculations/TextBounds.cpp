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
Value cut(const Value &text)
{
    const QString value = text.toString();
    const QString shorter = leftOf(value, kMaximumTextLength);
    return shorter.size() < value.size() ? Value(shorter) : Value();
}

// A character no name holds: a control character, or a bidirectional embedding, override or
// isolate. Line and paragraph separators count as line breaks.
bool isStripped(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e)
        || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

bool breaksWords(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == 0x0b || c == 0x0c || c == 0x85 || c == 0x2028
        || c == 0x2029;
}

bool holdsStripped(const QString &text)
{
    for (const QChar c : text)
        if (isStripped(c.unicode()))
            return true;
    return false;
}

void note(QStringList &cutKeys, const QString &key)
{
    if (!cutKeys.contains(key))
        cutKeys << key;
}

void cutInto(Value container, const QString &ownerKey, QStringList &cutKeys)
{
    if (container.isDictionary()) {
        // Most texts are within any bound and hold no character a name loses: only one longer than
        // a name, or holding such a character, is asked for its key's kind. The changes are made
        // once the walk is done.
        std::vector<std::pair<QString, Value>> shorter;
        for (const auto &[key, item] : std::as_const(container).map()) {
            if (item.isString()) {
                const QString text = item.toString();
                const bool stripped = holdsStripped(text);
                if (!stripped && text.size() <= kMaximumNameLength)
                    continue;
                if (isNameKey(key)) {
                    bool cutShort = false;
                    QString shown = name(text, &cutShort);
                    if (cutShort)
                        note(cutKeys, key);
                    if (shown != text)
                        shorter.emplace_back(key, Value(std::move(shown)));
                } else if (Value cutText = cut(item); !cutText.isNull()) {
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
                if (const Value shorter = cut(item); !shorter.isNull()) {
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

QString name(const QString &text, bool *cut)
{
    QString shown = text;
    if (holdsStripped(text)) {
        shown.clear();
        shown.reserve(text.size());
        for (const QChar c : text) {
            if (breaksWords(c.unicode()))
                shown.append(u' ');
            else if (!isStripped(c.unicode()))
                shown.append(c);
        }
    }
    const QString shorter = leftOf(shown, kMaximumNameLength);
    if (cut)
        *cut = shorter.size() < shown.size();
    return shorter;
}

QString leftOf(const QString &text, qsizetype length)
{
    // Every character takes one or two units: a text of at most length units is whole.
    if (text.size() <= length)
        return text;
    qsizetype units = 0;
    for (qsizetype characters = 0; characters < length && units < text.size(); ++characters)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size()
                && text.at(units + 1).isLowSurrogate()
            ? 2
            : 1;
    return text.left(units);
}

} // namespace TextBounds
