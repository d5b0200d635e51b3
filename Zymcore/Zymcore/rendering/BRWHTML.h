// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

class BRWTemplateValues;

// The pages the framework shows, prints or copies, and the tools every page shares. A page is a
// template file among the application's resources ("templates/<name>.html") whose
// "<*KEYNAME=key>" markers are replaced by the texts of one BRWTemplateValues. The recipe and
// batch pages (web and clipboard forms) are RecipePages', the brew-day instructions
// BrewDayInstructions', the suggest-a-beer report SuggestABeerReport's and the inventory lists
// InventoryPages'.
//
// Class operations only, no state: every call loads its templates, fills its values and returns
// text, so the operations may run on any thread (the suggest-a-beer report renders on its
// background queue).
//
// Page safety: every text that comes from a record, a file or a sync peer is HTML-escaped before
// it is put on a page, and markers are expanded only in the templates themselves, never inside an
// inserted value. A quantity that cannot be computed (no grain, zero volumes) shows "–", never
// "nan" or "inf".
class BRWHTML
{
public:
    BRWHTML() = delete;

    // --- Templates, substitution and number text ---

    // The template's markers replaced by the values (a dictionary of key to text). An absent or
    // empty template gives ""; no values give the template unchanged. Markers are replaced from
    // the start; an inserted value is never searched for markers. A marker without any ">" after
    // it ends the substitution, leaving it and the rest as they are.
    static QString replaceKeysInString(const QString &templateText, const Value &values);
    // The template named (type "html") from the application's resources as UTF-8 text; a null
    // QString when it is missing, unreadable or not UTF-8.
    static QString loadTemplate(const QString &name);
    // The template named with the values' markers replaced; "" when the template is missing.
    static QString renderPage(const QString &templateName, const BRWTemplateValues &values);
    // Sets "FontName", "Viewport" and "ZoomFactor" of the page header.
    static void insertHTMLHeader(BRWTemplateValues &values);
    // Sets "PageStyle": the style sheet every HTML page shares (template "Page Style").
    static void insertPageStyle(BRWTemplateValues &values);
    // The value (number text or number) with exactly one decimal in the user's locale, rounding
    // half to even; "–" for a value that is not finite.
    static QString trimToOneDecimalPlace(const Value &value);
    static QString trimToOneDecimalPlaceAppendingPercent(const Value &value);
    // The array stored under `name` in the property list resource of that name, sorted by `key`
    // unless it is empty; null when the file is missing or unreadable.
    // Only the tests call this so far: no window, import or exchange uses it yet.
    static Value loadConfigFileNamed(const QString &name, const QString &key);
    // Text made safe for an HTML page: & < > " ' become character references.
    static QString escape(const QString &text);
    // Escaped text with its line breaks as HTML line breaks ("&nbsp;<br>").
    static QString formattedForHTML(const QString &text);
};
