// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"
#include "platform/Value.h"

#include <QByteArray>
#include <QString>

#include <cmath>

// The text side of the BeerXML writer: one element per line, a tab per nesting depth, escaped
// values, and the finished document as UTF-8 bytes.
namespace BRWBeerXMLText
{

inline double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// The whole number at the start of a stored text, fraction dropped.
inline long integerValue(const Value &value)
{
    const double number = value.doubleValue();
    if (!std::isfinite(number) || std::fabs(number) > 2e9)
        return 0;
    return long(std::trunc(number));
}

inline QString integer(const Value &value)
{
    return QString::number(integerValue(value));
}

inline QString number(const Value &value)
{
    return NumberText::fromDouble(value.doubleValue());
}

// Stored grams to kilograms, millilitres to litres, at the full precision of the stored text: six
// decimals of a gram are nine of a kilogram, so "%f" alone would round 2.464461 g to 2.464 g.
// Written with at least six decimals, trailing zeros beyond them left out.
inline QString thousandths(const Value &value)
{
    QString text = NumberText::fixed(value.doubleValue() / 1000.0, 9);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    qsizetype end = text.size();
    while (point >= 0 && end > point + 7 && text[end - 1] == QLatin1Char('0'))
        --end;
    text.truncate(end);
    return text;
}

// The document's bytes: UTF-8, so every name and note keeps its letters. A carriage return is
// written as a character reference (a parser turns a bare one into a line feed), and the control
// characters that XML 1.0 cannot hold at all are left out.
inline QByteArray toDocumentBytes(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r')
            out += QLatin1String("&#13;");
        else if (u >= 0x20 || u == u'\n' || u == u'\t')
            out += c;
    }
    return out.toUtf8();
}

class Writer
{
public:
    Writer() { m_text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RECIPES>"); }
    void open(const char *element, int depth)
    {
        NSStringExtensions::indentXMLBy(m_text, depth);
        m_text += QLatin1Char('<') + QLatin1String(element) + QLatin1Char('>');
    }
    void close(const char *element, int depth)
    {
        NSStringExtensions::indentXMLBy(m_text, depth);
        m_text += QLatin1String("</") + QLatin1String(element) + QLatin1Char('>');
    }
    void leaf(const char *element, const QString &value, int depth)
    {
        NSStringExtensions::xmlAppendKey(m_text, QString::fromLatin1(element), value, depth);
    }
    void leaf(const char *element, const char *value, int depth)
    {
        leaf(element, QString::fromLatin1(value), depth);
    }
    QByteArray finish()
    {
        m_text += QStringLiteral("\n</RECIPES>\n");
        return toDocumentBytes(m_text);
    }

private:
    QString m_text;
};

} // namespace BRWBeerXMLText
