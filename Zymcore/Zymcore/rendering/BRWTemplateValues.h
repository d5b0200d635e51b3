// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

// The texts one page renderer fills for one call, by template key. Every value goes in through
// one of two doors: setText() for anything that came from a record, a library, a user default or
// a number formatter (escaped for HTML pages, left as it is for the plain-text clipboard forms),
// and setMarkup() for a fragment the renderer wrote itself from escaped parts (row lists,
// paragraphs). So a recipe title such as "Tom & Jerry's <Best>" shows as written and can never
// open a tag or a marker on the page.
class BRWTemplateValues
{
public:
    enum class Form { HTML, PlainText };

    explicit BRWTemplateValues(Form form = Form::HTML);

    // Every text entry of the record (its top level only), as data. Arrays, dictionaries and
    // dates are left out: no template names them.
    static BRWTemplateValues fromRecord(const Value &record, Form form);

    Form form() const { return m_form; }
    bool isHTML() const { return m_form == Form::HTML; }

    void setText(const QString &key, const QString &text);
    // A figure with its unit ("7.13 US gals", "1.048 SG", a date): text as setText() puts it, whose
    // spaces on an HTML page do not break, so that a narrow column never parts a number from its
    // unit or a unit in two.
    void setFigure(const QString &key, const QString &text);
    void setMarkup(const QString &key, const QString &markup);
    void remove(const QString &key);
    bool contains(const QString &key) const;
    // The entry as it will be inserted (escaped for HTML pages); "" when absent.
    QString entry(const QString &key) const;
    // The text escaped as this page needs it.
    QString escape(const QString &text) const;

    // The key-to-text dictionary handed to the substitution.
    const Value &dictionary() const { return m_values; }
    Value &dictionary() { return m_values; }

private:
    Form m_form;
    Value m_values = Value::dictionary();
};
