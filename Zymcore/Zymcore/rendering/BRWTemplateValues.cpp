// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWTemplateValues.h"

#include "rendering/BRWHTML.h"

BRWTemplateValues::BRWTemplateValues(Form form)
    : m_form(form)
{
}

BRWTemplateValues BRWTemplateValues::fromRecord(const Value &record, Form form)
{
    BRWTemplateValues values(form);
    if (!record.isDictionary())
        return values;
    for (const auto &[key, value] : record.map()) {
        if (value.isString())
            values.setText(key, value.toString());
        else if (value.isNumber())
            values.setText(key, value.toString());
    }
    return values;
}

void BRWTemplateValues::setText(const QString &key, const QString &text)
{
    m_values.set(key, escape(text));
}

void BRWTemplateValues::setFigure(const QString &key, const QString &text)
{
    if (!isHTML()) {
        setText(key, text);
        return;
    }
    m_values.set(key, escape(text).replace(u' ', QStringLiteral("&nbsp;")));
}

void BRWTemplateValues::setMarkup(const QString &key, const QString &markup)
{
    m_values.set(key, markup);
}

void BRWTemplateValues::remove(const QString &key)
{
    m_values.remove(key);
}

bool BRWTemplateValues::contains(const QString &key) const
{
    return m_values.contains(key);
}

QString BRWTemplateValues::entry(const QString &key) const
{
    return m_values[key].toString();
}

QString BRWTemplateValues::escape(const QString &text) const
{
    return isHTML() ? BRWHTML::escape(text) : text;
}
