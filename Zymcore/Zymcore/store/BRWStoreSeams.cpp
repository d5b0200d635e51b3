// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWStoreSeams.h"

#include "platform/NumberText.h"

#include <QStringList>
#include <QUuid>

QString BRWStoreSeams::localizedString(const QString &key)
{
    return key; // wired to Localized_String once the localized-text helper is on main
}

QString BRWStoreSeams::newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

static QStringList letterPairs(const QString &text)
{
    QStringList pairs;
    for (const QString &word : text.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        for (int i = 0; i + 1 < word.size(); ++i)
            pairs << word.mid(i, 2);
    return pairs;
}

double BRWStoreSeams::similarity(const QString &a, const QString &b)
{
    const QStringList first = letterPairs(a);
    QStringList second = letterPairs(b);
    const qsizetype total = first.size() + second.size();
    if (total == 0)
        return 0;
    int matches = 0;
    for (const QString &pair : first) {
        const qsizetype at = second.indexOf(pair);
        if (at >= 0) {
            ++matches;
            second.removeAt(at);
        }
    }
    return 2.0 * matches / double(total);
}

void BRWStoreSeams::correctForSerialization(const Value &tree)
{
    // Numbers in dictionaries become their "%f" text; nested dictionaries are repaired too.
    if (!tree.isDictionary() || !tree.isMutable())
        return;
    Value dictionary = tree;
    for (const QString &key : dictionary.keys()) {
        const Value v = dictionary[key];
        if (v.isInteger() || v.isReal())
            dictionary.set(key, Value(NumberText::fromFloat(v.floatValue())));
        else if (v.isDictionary())
            correctForSerialization(v);
    }
}
