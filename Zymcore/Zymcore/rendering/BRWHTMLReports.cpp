// SPDX-License-Identifier: GPL-3.0-or-later
// The suggest-a-beer report page and the inventory pages. Both only show what they are given;
// they recalculate nothing and touch no store, so the report can render on its background queue.
#include "rendering/BRWHTML.h"

#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWRecordKeys.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWTemplateValues.h"

#include <QDateTime>

#include <algorithm>

namespace Key = BRWRecordKeys;

using Text = BRWPageText;

namespace
{

// Turns results worked out elsewhere into HTML text and fits that text into page templates. For
// the beer report, each entry becomes one list item, the template is filled with marks where the
// lists belong, and the lists are then copied in at those marks. For the inventory, the ingredient
// type chooses an item renderer and a lot renderer, and one shared loop builds the nested stock
// list from them. Both pages begin with the same captions, header and style values. Renderers
// return finished markup, so stored names must be escaped before they are joined to it.
const char *const kBuckets[] = { "brewToday", "needOne", "needTwo", "needThree" };

// Where a list goes in the page's frame: a noncharacter and the list's number.
constexpr QChar ListMark(0xFFFF);

QString render(const QString &templateName, const BRWTemplateValues &values)
{
    // A null template gives an empty string straight away, and no key replacement is tried on it.
    const QString page = BRWHTML::loadTemplate(templateName);
    if (page.isNull())
        return QString::fromLatin1("");
    return BRWHTML::replaceKeysInString(page, values.dictionary());
}

// The base values for both kinds of page: captions first, then the header and the style. Callers
// add their own keys to the returned set before rendering.
BRWTemplateValues reportValues()
{
    BRWTemplateValues values(BRWTemplateValues::Form::HTML);
    const Value captions = BRWHTML::suggestABeerLocalization();
    for (const auto &[key, text] : captions.map())
        values.setText(key, text.toString());
    BRWHTML::insertHTMLHeader(values);
    BRWHTML::insertPageStyle(values);
    return values;
}

// Yeast is counted in packs and hops use their own weight format; every other type, an unknown or
// empty one included, is written as an ordinary weight. The result is plain text, which
// suggestABeerItem escapes.
QString missingAmount(const Value &ingredient)
{
    const QString type = ingredient[Key::IngredientType].toString();
    const Value amount = ingredient[Key::Amount];
    if (type == u"Yeast")
        return Text::packs(amount);
    if (type == u"Hop")
        return Text::hopWeight(amount);
    return Text::weight(amount);
}

QString today()
{
    return Text::date(Value::now());
}

} // namespace

// The keys are the names under which reportValues hands these captions to the template, so a key
// renamed here must be renamed in the template too.
Value BRWHTML::suggestABeerLocalization()
{
    return Value::dictionary({
        { "readyToGo", Text::localized("Ready to Go") },
        { "haveAll", Text::localized("You have all the ingredients you need to brew these beers.") },
        { "oneNeeded", Text::localized("One Ingredient Needed") },
        { "shortOfOne", Text::localized("You're short of one ingredient each of these beers requires.") },
        { "twoNeeded", Text::localized("Two Ingredients Needed") },
        { "shortOfTwo", Text::localized("You're short of two ingredients each of these beers requires.") },
        { "threeNeeded", Text::localized("Three Ingredients Needed") },
        { "shortOfThree",
            Text::localized("You're short of three ingredients each of these beers requires.") },
    });
}

// Bucket n holds the beers short of n ingredients, so items[0] can be brewed now and items[3]
// lacks three.
QString BRWHTML::renderToHTMLSuggestABeer(const Value &results)
{
    QStringList items[4];
    for (size_t n = 0; n < 4; ++n)
        items[n] = suggestABeerItems(results[kBuckets[n]]);
    return renderToHTMLSuggestABeerItems(items);
}

QString BRWHTML::renderToHTMLSuggestABeerItems(const QStringList (&items)[4])
{
    // The page around the lists is made with a mark where each list goes, and the lists are then
    // written into it in their places: the lists of a large library are megabytes, written once,
    // into the page, and not first on their own. A mark is a noncharacter, which no text holds.
    BRWTemplateValues values = reportValues();
    // The bucket name is the template key, and its value is the mark followed by one digit, so
    // needTwo becomes the mark and "2". The digit is the index into items, which is why the
    // readers below accept 0 to 3 only; a fifth bucket would need the array sizes and both range
    // checks changed together.
    for (size_t n = 0; n < 4; ++n)
        values.setMarkup(QString::fromLatin1(kBuckets[n]), QString(ListMark) + QChar(u'0' + int(n)));
    const QString frame = render(QStringLiteral("SuggestABeer Template"), values);
    // Adds up the final length so that the page can be allocated once. The marks themselves stay
    // in the count, which leaves the sum two characters high for each list. This pass must accept
    // the same marks as the writing pass below.
    qsizetype size = frame.size();
    for (qsizetype at = frame.indexOf(ListMark); at >= 0; at = frame.indexOf(ListMark, at + 1))
        if (at + 1 < frame.size() && frame[at + 1] >= u'0' && frame[at + 1] <= u'3')
            size += suggestABeerListSize(items[frame[at + 1].unicode() - u'0']);
    QString page;
    page.reserve(size);
    qsizetype from = 0;
    // Copies the frame in stretches, with from at the first character not yet written. In a frame
    // of "ab", the mark, "2" and "cd", the mark is at 2: "ab" is copied, list 2 follows, and from
    // becomes 4, where "cd" starts. The lists follow the template's order, not the order of the
    // buckets.
    for (qsizetype at = frame.indexOf(ListMark); at >= 0; at = frame.indexOf(ListMark, at + 1)) {
        // The length is tested first so that a mark at the very end does not read past the frame.
        // A mark without a valid digit leaves from alone, so it is copied as ordinary text with
        // the next stretch.
        if (at + 1 >= frame.size() || frame[at + 1] < u'0' || frame[at + 1] > u'3')
            continue;
        page += QStringView(frame).mid(from, at - from);
        appendSuggestABeerList(page, items[frame[at + 1].unicode() - u'0']);
        from = at + 2;
    }
    page += QStringView(frame).mid(from);
    return page;
}

QString BRWHTML::parseSuggestABeerEntry(const Value &entries)
{
    return suggestABeerList(suggestABeerItems(entries));
}

// Anything but an array gives no items, which the list writer shows as its "No Recipes" line.
QStringList BRWHTML::suggestABeerItems(const Value &entries)
{
    QStringList items;
    if (entries.isArray())
        for (const Value &entry : entries.items())
            items.append(suggestABeerItem(entry));
    return items;
}

QString BRWHTML::suggestABeerList(const QStringList &items)
{
    QString list;
    list.reserve(suggestABeerListSize(items));
    appendSuggestABeerList(list, items);
    return list;
}

// An estimate for reserving memory, not a limit: a low one costs a reallocation and never cuts
// text. The first term allows six characters for each one of the caption, as when a quotation mark
// becomes an entity.
qsizetype BRWHTML::suggestABeerListSize(const QStringList &items)
{
    qsizetype size = 64 + Text::localized("No Recipes").size() * 6; // an empty list, escaped
    for (const QString &item : items)
        size += item.size();
    // Each part's opening and closing (at most 80 characters).
    return size + (items.size() / SuggestABeerPartItems + 1) * 80;
}

// Appends to the caller's text rather than returning its own, so large lists go directly into the
// page. There are three shapes: a single "No Recipes" line, one plain list up to the part limit,
// and above that several lists, each with an estimated height.
void BRWHTML::appendSuggestABeerList(QString &list, const QStringList &items)
{
    if (items.isEmpty()) {
        list += QStringLiteral("<ul><li>%1</li></ul>\n").arg(escape(Text::localized("No Recipes")));
        return;
    }
    if (items.size() <= SuggestABeerPartItems) {
        list += QStringLiteral("<ul>\n");
        for (const QString &item : items)
            list += item;
        list += QStringLiteral("</ul>\n");
        return;
    }
    const QString line = QStringLiteral("<li>");
    for (qsizetype first = 0; first < items.size(); first += SuggestABeerPartItems) {
        // The last part may be shorter, so its end is held to the number of items.
        const qsizetype end = std::min(items.size(), first + SuggestABeerPartItems);
        // The part's height in lines of text (the recipe's and one for each ingredient it lacks),
        // with the spacing of its items and their lists.
        double height = 0;
        for (qsizetype n = first; n < end; ++n) {
            // Counting opening list item tags gives one for the recipe and one for each missing
            // ingredient. This relies on suggestABeerItem writing that tag without attributes.
            const qsizetype lines = items[n].count(line);
            // A recipe lacking nothing has 1 line: 1.42 + 0.4 = 1.82. One lacking two ingredients
            // has 3 lines and an inner list: 4.26 + 0.4 + 0.9 = 5.56. A part of these two is given
            // as 7.4em.
            height += 1.42 * double(lines) + 0.4 + (lines > 1 ? 0.9 : 0.0);
        }
        // The browser can use this height for a part whose contents it has not laid out; with auto
        // it prefers the size it last rendered, once it has one. A poor estimate therefore shifts
        // the scroll length, not the contents.
        list += QStringLiteral("<ul class=\"part\" style=\"contain-intrinsic-size: auto %1em\">\n")
                    .arg(QString::number(height, 'f', 1));
        for (qsizetype n = first; n < end; ++n)
            list += items[n];
        list += QStringLiteral("</ul>\n");
    }
}

QString BRWHTML::suggestABeerItem(const Value &entry)
{
    const Value missing = entry[Key::Ingredient];
    // Made at about its size at once: items are made by the thousand on every core, and a text
    // grown step by step waits on the heap each time.
    QString text;
    // Three missing ingredients reserve 64 + 3 * 128 = 448 characters; longer names still fit, as
    // the text grows when needed.
    text.reserve(64 + (missing.isArray() ? missing.size() : 0) * 128);
    text += QStringLiteral("<li>") + escape(entry[Key::RecipeTitle].toString());
    // The inner list is left out when nothing is missing, so brewable beers get a single line.
    if (missing.isArray() && !missing.isEmpty()) {
        text += QStringLiteral("\n<ul>\n");
        for (const Value &ingredient : missing.items()) {
            text += QStringLiteral("<li>");
            text += Text::format("You require %@ of %@",
                { escape(missingAmount(ingredient)), escape(ingredient[Key::Ingredient].toString()) });
            text += QStringLiteral("</li>\n");
        }
        text += QStringLiteral("</ul>\n");
    }
    text += QStringLiteral("</li>\n");
    return text;
}

// The type is compared exactly, and each branch sets the heading and the stock list. For any other
// type neither is set, and only the common values and the intro text reach the template.
QString BRWHTML::renderToHTMLInventoryItems(const Value &items, const QString &ingredientType)
{
    BRWTemplateValues values = reportValues();
    if (ingredientType == u"Fermentable")
        processFermentableInventoryItems(items, values);
    else if (ingredientType == u"Hop")
        processHopInventoryItems(items, values);
    else if (ingredientType == u"Other")
        processOtherIngredientInventoryItems(items, values);
    else if (ingredientType == u"Yeast")
        processYeastInventoryItems(items, values);
    values.setText(QStringLiteral("IntroText"), Text::localized("You currently have the following:"));
    return render(QStringLiteral("Inventory Template"), values);
}

namespace
{

// The name of an inventory item: what is in stock of one ingredient, its lots under "Batches".
QString itemName(const Value &item)
{
    return item[Key::Ingredient].toString();
}

// Item and lot texts of the weighed kinds (fermentables and other ingredients).
QString weighedItem(const Value &item)
{
    return Text::format("%@ of %@",
        { BRWHTML::escape(Text::weight(item[Key::AmountInStock])), BRWHTML::escape(itemName(item)) });
}

QString weighedLot(const Value &lot)
{
    return Text::format("%@ of \"%@\" added %@",
        { BRWHTML::escape(Text::weight(lot[Key::AmountInStock])),
            BRWHTML::escape(BRWInventoryLotView(lot).batchName()),
            BRWHTML::escape(Text::date(lot[Key::DeliveredOn])) });
}

// The one place that sets the two keys the kinds differ in. The stock goes in as markup because it
// already holds tags, so the item and lot renderers must have escaped their texts.
void fillStock(const Value &items, BRWTemplateValues &values, const char *heading,
    const BRWHTML::ItemRenderer &item, const BRWHTML::ItemRenderer &lot)
{
    values.setText(QStringLiteral("InventoryHeading"), Text::format(heading, { today() }));
    values.setMarkup(QStringLiteral("Stock"), BRWHTML::inventoryItems(items, item, lot));
}

} // namespace

void BRWHTML::processFermentableInventoryItems(const Value &items, BRWTemplateValues &values)
{
    fillStock(items, values, "Inventory - Fermentables as of %@", weighedItem, weighedLot);
}

void BRWHTML::processOtherIngredientInventoryItems(const Value &items, BRWTemplateValues &values)
{
    fillStock(items, values, "Inventory - Other Ingredients as of %@", weighedItem, weighedLot);
}

void BRWHTML::processHopInventoryItems(const Value &items, BRWTemplateValues &values)
{
    auto item = [](const Value &hop) {
        return Text::format(
            "%@ of %@", { escape(Text::hopWeight(hop[Key::AmountInStock])), escape(itemName(hop)) });
    };
    auto lot = [](const Value &lot) {
        const BRWInventoryLotView view(lot);
        // Any form other than "Pellets", an empty one included, is shown as whole hops.
        const QString form
            = view.formName() == u"Pellets" ? Text::localized("Pellets") : Text::localized("Whole");
        return Text::format("%@ of \"%@\" (%@, %@) added %@",
            { escape(Text::hopWeight(lot[Key::AmountInStock])), escape(view.batchName()), escape(form),
                escape(Text::percent(lot[Key::Alpha])), escape(Text::date(lot[Key::DeliveredOn])) });
    };
    fillStock(items, values, "Inventory - Hops as of %@", item, lot);
}

void BRWHTML::processYeastInventoryItems(const Value &items, BRWTemplateValues &values)
{
    auto item = [](const Value &yeast) {
        return Text::format(
            "%@ of %@", { escape(Text::packs(yeast[Key::AmountInStock])), escape(itemName(yeast)) });
    };
    auto lot = [](const Value &lot) {
        return Text::format("%@ of \"%@\" added %@",
            { escape(Text::packs(lot[Key::AmountInStock])), escape(BRWInventoryLotView(lot).batchName()),
                escape(Text::date(lot[Key::DeliveredOn])) });
    };
    fillStock(items, values, "Inventory - Yeasts as of %@", item, lot);
}

// Renderer output is inserted unchanged. Each lot gets its own indented line under its item; an
// item without lots shows its own line alone, and no items give an empty list.
QString BRWHTML::inventoryItems(
    const Value &items, const ItemRenderer &itemRenderer, const ItemRenderer &batchRenderer)
{
    QString text = QStringLiteral("<ul>\n");
    for (const Value &item : items.items()) {
        text += QStringLiteral("<li>") + itemRenderer(item) + QStringLiteral("<br>");
        for (const Value &lot : item[Key::Batches].items())
            text += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") + batchRenderer(lot) + QStringLiteral("<br>");
        text += QStringLiteral("</li>&nbsp;<br>\n");
    }
    text += QStringLiteral("</ul>\n");
    return text;
}
