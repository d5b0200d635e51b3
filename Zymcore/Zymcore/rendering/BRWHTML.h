// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <functional>

class BRWTemplateValues;

// The pages the framework shows, prints or copies, and the tools every page shares. A page is a
// template file among the application's resources ("templates/<name>.html") whose
// "<*KEYNAME=key>" markers are replaced by the texts of one BRWTemplateValues. The recipe and
// batch pages (web and clipboard forms) are RecipePages', the brew-day instructions
// BrewDayInstructions'; the suggest-a-beer report and the inventory lists are made here.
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
    static Value loadConfigFileNamed(const QString &name, const QString &key);
    // Text made safe for an HTML page: & < > " ' become character references.
    static QString escape(const QString &text);
    // Escaped text with its line breaks as HTML line breaks ("&nbsp;<br>").
    static QString formattedForHTML(const QString &text);

    // --- Suggest-a-beer and inventory pages ---

    static Value suggestABeerLocalization();
    static QString renderToHTMLSuggestABeer(const Value &results);
    static QString parseSuggestABeerEntry(const Value &entries);
    // The report's parts made one by one, so a run can make them where it works out the
    // recipes: one recipe's item ({"RecipeTitle", "Ingredient": what it lacks}), the items of
    // entries, one list of items (none: no recipes), and the page of the four lists' items
    // (ready to brew, then short of one, two and three ingredients). A list of more than
    // SuggestABeerPartItems items is written as parts of that many, which the web engine lays out only as
    // they come into view (each with an estimate of its height until then): a library of tens of thousands of
    // recipes lists as many, and laying them all out keeps the page from settling for seconds.
    static constexpr qsizetype SuggestABeerPartItems = 50;
    static QString suggestABeerItem(const Value &entry);
    static QStringList suggestABeerItems(const Value &entries);
    static QString suggestABeerList(const QStringList &items);
    // The lists' items are read where they lie (a run keeps them in a few large texts).
    static QString renderToHTMLSuggestABeerItems(const QList<QStringView> (&items)[4]);
    static QString renderToHTMLInventoryItems(const Value &items, const QString &ingredientType);
    static void processFermentableInventoryItems(const Value &items, BRWTemplateValues &values);
    static void processHopInventoryItems(const Value &items, BRWTemplateValues &values);
    static void processOtherIngredientInventoryItems(const Value &items, BRWTemplateValues &values);
    static void processYeastInventoryItems(const Value &items, BRWTemplateValues &values);
    using ItemRenderer = std::function<QString(const Value &)>;
    // The stock list: each item's text and each of its lots' texts. The renderers return
    // page-ready (escaped) text.
    static QString inventoryItems(
        const Value &items, const ItemRenderer &itemRenderer, const ItemRenderer &batchRenderer);
};
