// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/NSStringExtensions.h"

#include "platform/NumberText.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <vector>

namespace NSStringExtensions
{

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool boolFromString(const QString &text)
{
    return NumberText::toFloat(text) > 0.2f;
}

bool isEqualTo(const QString &text, const QString &other)
{
    return text == other;
}

bool containsSubstring(const QString &text, const QString &needle)
{
    if (needle.isEmpty())
        return false;
    // ASCII texts compare letter by letter without a copy of either; beyond ASCII, upper case may
    // change a text's length ("ß" is "SS"), so both are made upper case first.
    const auto isAscii = [](const QString &s) {
        return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (isAscii(text) && isAscii(needle))
        return text.contains(needle, Qt::CaseInsensitive);
    return text.toUpper().contains(needle.toUpper());
}

QString stringByAppendingColon(const QString &text)
{
    return text + QLatin1Char(':');
}

QString stringWithFormat(const QString &localizedFormat, const QStringList &arguments)
{
    QString out;
    int next = 0;
    for (int i = 0; i < localizedFormat.size(); ++i) {
        const QChar c = localizedFormat[i];
        if (c == '%' && i + 1 < localizedFormat.size()) {
            const QStringView rest = QStringView(localizedFormat).mid(i + 1);
            int markerLength = 0;
            if (rest.startsWith(u"@") || rest.startsWith(u"d"))
                markerLength = 1;
            else if (rest.startsWith(u"ld"))
                markerLength = 2;
            else if (rest.startsWith(u"%")) {
                out += '%';
                ++i;
                continue;
            }
            if (markerLength > 0) {
                out += next < arguments.size() ? arguments[next] : QString();
                ++next;
                i += markerLength;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool isLastCharacterPlusSign(const QString &text)
{
    return text.endsWith(QLatin1Char('+'));
}

QString stringWithLastCharacterRemoved(const QString &text)
{
    return text.isEmpty() ? QString(QLatin1String("")) : text.left(text.size() - 1);
}

QString stringWithTrailingPlusSignRemovedIfPresent(const QString &text)
{
    return isLastCharacterPlusSign(text) ? stringWithLastCharacterRemoved(text) : text;
}

namespace
{

std::vector<QStringView> letterPairs(const QString &upper)
{
    std::vector<QStringView> pairs;
    const QStringView all(upper);
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i <= all.size(); ++i) {
        if (i < all.size() && all[i] != QLatin1Char(' '))
            continue;
        const QStringView word = all.mid(wordStart, i - wordStart);
        for (qsizetype k = 0; k + 1 < word.size(); ++k)
            pairs.push_back(word.mid(k, 2));
        wordStart = i + 1;
    }
    return pairs;
}

} // namespace

double similarityWithString(const QString &text, const QString &other)
{
    const QString a = text.toUpper();
    const QString b = other.toUpper();
    const std::vector<QStringView> pairsA = letterPairs(a);
    const std::vector<QStringView> pairsB = letterPairs(b);
    const size_t total = pairsA.size() + pairsB.size();
    if (total == 0)
        return 0.0;
    std::vector<bool> used(pairsB.size(), false);
    size_t matches = 0;
    for (const QStringView pair : pairsA) {
        for (size_t j = 0; j < pairsB.size(); ++j) {
            if (!used[j] && pairsB[j] == pair) {
                used[j] = true;
                ++matches;
                break;
            }
        }
    }
    return 2.0 * double(matches) / double(total);
}

QString stringFormattedForHTML(const QString &text)
{
    QString copy = text;
    return copy.replace(QLatin1Char('\n'), QLatin1String("&nbsp;<br>"));
}

QString encodeForXML(const QString &text)
{
    if (text.isEmpty())
        return QString(QLatin1String(""));
    QString copy = text;
    copy.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    copy.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    copy.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    copy.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    copy.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return copy;
}

QString md5HexHash(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

void indentXMLBy(QString &xml, int indentation)
{
    xml += QLatin1Char('\n');
    if (indentation > 0)
        xml += QString(indentation, QLatin1Char('\t'));
}

void xmlAppendKey(QString &xml, const QString &key, const QString &value, int indentation)
{
    indentXMLBy(xml, indentation);
    xml += QLatin1Char('<') + key + QLatin1Char('>') + encodeForXML(value) + QLatin1String("</") + key
        + QLatin1Char('>');
}

} // namespace NSStringExtensions
