// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"
#include "platform/Value.h"

#include <QByteArray>
#include <QString>

#include <cmath>

// The text side of the BeerXML writer: one element per line, a tab per nesting depth, escaped
// values, and the finished document as ASCII bytes.
namespace BRWBeerXMLText {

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

// Grams to kilograms, millilitres to litres.
inline QString thousandths(const Value &value)
{
    return NumberText::fromDouble(value.doubleValue() / 1000.0);
}

// ASCII with lossy conversion: accented letters lose their accents, anything else ASCII cannot
// hold becomes "?".
inline QByteArray toLossyASCII(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QByteArray bytes;
    bytes.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.unicode() < 0x80)
            bytes.append(char(c.unicode()));
        else if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining
                 && c.category() != QChar::Mark_Enclosing)
            bytes.append('?');
    }
    return bytes;
}

class Writer {
public:
    Writer()
    {
        m_text = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<RECIPES>");
    }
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
    void leaf(const char *element, const char *value, int depth) { leaf(element, QString::fromLatin1(value), depth); }
    QByteArray finish()
    {
        m_text += QStringLiteral("\n</RECIPES>\n");
        return toLossyASCII(m_text);
    }

private:
    QString m_text;
};

} // namespace BRWBeerXMLText
