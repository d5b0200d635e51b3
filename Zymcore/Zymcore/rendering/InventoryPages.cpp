// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/InventoryPages.h"

#include "calculations/BRWInventoryLotView.h"
#include "calculations/BRWRecordKeys.h"
#include "rendering/BRWHTML.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWTemplateValues.h"

namespace Key = BRWRecordKeys;

using Text = BRWPageText;

namespace
{

QString today()
{
    return Text::date(Value::now());
}

} // namespace

QString InventoryPages::renderToHTMLInventoryItems(const Value &items, const QString &ingredientType)
{
    BRWTemplateValues values(BRWTemplateValues::Form::HTML);
    BRWHTML::insertHTMLHeader(values);
    BRWHTML::insertPageStyle(values);
    if (ingredientType == u"Fermentable")
        processFermentableInventoryItems(items, values);
    else if (ingredientType == u"Hop")
        processHopInventoryItems(items, values);
    else if (ingredientType == u"Other")
        processOtherIngredientInventoryItems(items, values);
    else if (ingredientType == u"Yeast")
        processYeastInventoryItems(items, values);
    values.setText(QStringLiteral("IntroText"), Text::localized("You currently have the following:"));
    return BRWHTML::renderPage(QStringLiteral("Inventory Template"), values);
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

void fillStock(const Value &items, BRWTemplateValues &values, const char *heading,
    const InventoryPages::ItemRenderer &item, const InventoryPages::ItemRenderer &lot)
{
    values.setText(QStringLiteral("InventoryHeading"), Text::format(heading, { today() }));
    values.setMarkup(QStringLiteral("Stock"), InventoryPages::inventoryItems(items, item, lot));
}

} // namespace

void InventoryPages::processFermentableInventoryItems(const Value &items, BRWTemplateValues &values)
{
    fillStock(items, values, "Inventory - Fermentables as of %@", weighedItem, weighedLot);
}

void InventoryPages::processOtherIngredientInventoryItems(const Value &items, BRWTemplateValues &values)
{
    fillStock(items, values, "Inventory - Other Ingredients as of %@", weighedItem, weighedLot);
}

void InventoryPages::processHopInventoryItems(const Value &items, BRWTemplateValues &values)
{
    auto item = [](const Value &hop) {
        return Text::format("%@ of %@",
            { BRWHTML::escape(Text::hopWeight(hop[Key::AmountInStock])), BRWHTML::escape(itemName(hop)) });
    };
    auto lot = [](const Value &lot) {
        const BRWInventoryLotView view(lot);
        const QString form
            = view.formName() == u"Pellets" ? Text::localized("Pellets") : Text::localized("Whole");
        return Text::format("%@ of \"%@\" (%@, %@) added %@",
            { BRWHTML::escape(Text::hopWeight(lot[Key::AmountInStock])), BRWHTML::escape(view.batchName()),
                BRWHTML::escape(form), BRWHTML::escape(Text::percent(lot[Key::Alpha])),
                BRWHTML::escape(Text::date(lot[Key::DeliveredOn])) });
    };
    fillStock(items, values, "Inventory - Hops as of %@", item, lot);
}

void InventoryPages::processYeastInventoryItems(const Value &items, BRWTemplateValues &values)
{
    auto item = [](const Value &yeast) {
        return Text::format("%@ of %@",
            { BRWHTML::escape(Text::packs(yeast[Key::AmountInStock])), BRWHTML::escape(itemName(yeast)) });
    };
    auto lot = [](const Value &lot) {
        return Text::format("%@ of \"%@\" added %@",
            { BRWHTML::escape(Text::packs(lot[Key::AmountInStock])),
                BRWHTML::escape(BRWInventoryLotView(lot).batchName()),
                BRWHTML::escape(Text::date(lot[Key::DeliveredOn])) });
    };
    fillStock(items, values, "Inventory - Yeasts as of %@", item, lot);
}

QString InventoryPages::inventoryItems(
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
