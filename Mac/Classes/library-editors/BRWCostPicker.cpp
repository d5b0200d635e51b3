// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWCostPicker.h"

#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTypedQuantity.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "kit/BRWPopoverViewControllerDelegate.h"
#include "library-editors/BRWTypedEntry.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace Key = BRWRecordKeys;

BRWCostPicker::BRWCostPicker(BRWWindowController *windowController, QWidget *parent)
    : BRWViewController(windowController, parent)
{
    costLabel = new QLabel(this);
    amountLabel = new QLabel(this);
    costField = new QLineEdit(this);
    amountField = new QLineEdit(this);
    auto *layout = new QFormLayout(this);
    layout->addRow(costLabel, costField);
    layout->addRow(amountLabel, amountField);
    // A price or amount is taken when the user typed it; moving through the fields stores nothing.
    for (QLineEdit *field : { costField, amountField })
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            if (BRWTypedEntry::isEdited(field))
                valueChanged();
        });
}

BRWCostPicker::~BRWCostPicker()
{
    m_delegate = nullptr;
}

void BRWCostPicker::setRepresentedObject(const Value &record)
{
    m_representedObject = record;
    update();
}

QString BRWCostPicker::amountKey() const
{
    // A lot holds "AmountInStock", an order item "Amount".
    return m_representedObject.contains(Key::AmountInStock) ? Key::AmountInStock : Key::Amount;
}

QString BRWCostPicker::priceText(double price)
{
    // Without grouping, so that the shown price reads back as typed.
    const QLocale locale;
    return locale.toCurrencyString(price).remove(locale.groupSeparator());
}

void BRWCostPicker::update()
{
    costLabel->setText(
        NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Batch Price"))));
    const QString type = m_representedObject[Key::IngredientType].toString();
    const double cost = NumberText::toDouble(m_representedObject[Key::Cost].toString());
    const Value amount = m_representedObject[amountKey()];
    if (type == QLatin1String("Yeast")) {
        amountLabel->setText(
            NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Packs"))));
        m_amount = double(amount.intValue());
        BRWTypedEntry::show(amountField, QString::number(static_cast<long long>(m_amount)));
    } else {
        amountLabel->setText(
            NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Batch Amount"))));
        m_amount = NumberText::toDouble(amount.toString());
        BRWTypedEntry::show(amountField,
            type == QLatin1String("Hop") ? BRWHopWeightValueTransformer::convertForDisplay(amount)
                                         : BRWWeightValueTransformer::convertForDisplay(amount));
    }
    m_price = cost * m_amount / 100;
    BRWTypedEntry::show(costField, priceText(m_price));
}

QString BRWCostPicker::costText(const Value &cost, const QString &ingredientType)
{
    const double unitCost = NumberText::toDouble(cost.toString());
    double value = unitCost;
    QString unit = Localized_String(QStringLiteral("pack"));
    if (ingredientType != QLatin1String("Yeast")) {
        const QString unitsKey = ingredientType == QLatin1String("Hop") ? QStringLiteral("HopUnits")
                                                                        : BRWRecordKeys::UnitsDefault;
        if (UserDefaults::standard().integer(unitsKey) == 2) {
            value = unitCost * 1000;
            unit = Localized_String(QStringLiteral("kg"));
        } else {
            value = unitCost * 453.59; // grams per pound, as prices have always been shown
            unit = Localized_String(QStringLiteral("lb"));
        }
    }
    QString format = Localized_String(QStringLiteral("%@ per %@"));
    for (const QString &number : { QStringLiteral("%1"), QStringLiteral("%2") })
        format.replace(format.indexOf(QStringLiteral("%@")), 2, number);
    return format.arg(QLocale().toCurrencyString(value / 100), unit);
}

QString BRWCostPicker::priceStorage(const QString &typed)
{
    const QLocale locale;
    QString bare = typed;
    bare.remove(locale.currencySymbol(QLocale::CurrencySymbol));
    bare.remove(locale.currencySymbol(QLocale::CurrencyIsoCode));
    return BRWTypedQuantity::plain(bare, BRWTypedQuantity::kPrice);
}

void BRWCostPicker::refuse()
{
    BRWTypedEntry::refuse();
    update();
}

void BRWCostPicker::valueChanged()
{
    if (!m_representedObject.isDictionary())
        return;
    // Each typed text is taken once: a second end of editing never reads what the picker showed.
    const std::optional<QString> priceTyped = BRWTypedEntry::take(costField);
    const std::optional<QString> amountTyped = BRWTypedEntry::take(amountField);
    const QString type = m_representedObject[Key::IngredientType].toString();
    const bool yeast = type == QLatin1String("Yeast");
    const bool hop = type == QLatin1String("Hop");
    if (!priceTyped && !amountTyped)
        return;
    double price = m_price;
    double amount = m_amount;
    if (priceTyped) {
        const std::optional<double> typed = BRWTypedQuantity::value(
            *priceTyped, &BRWCostPicker::priceStorage, BRWTypedQuantity::kPrice.range);
        if (!typed)
            return refuse();
        price = *typed;
    }
    if (amountTyped) {
        const auto weight = [hop](const QString &text) {
            return hop ? BRWHopWeightValueTransformer::convertForStorage(Value(text))
                       : BRWWeightValueTransformer::convertForStorage(Value(text));
        };
        const std::optional<double> typed = yeast
            ? BRWTypedQuantity::value(*amountTyped, BRWTypedQuantity::kPacks)
            : BRWTypedQuantity::value(*amountTyped, weight, BRWTypedQuantity::kWeight);
        if (!typed)
            return refuse();
        amount = *typed;
    }
    m_price = price;
    m_amount = amount;
    const bool none = yeast ? amount < 1 : !(amount > 0);
    m_representedObject.set(Key::Cost, NumberText::fromFloat(none ? 0.0f : float(price * 100 / amount)));
    BRWTypedEntry::show(costField, priceText(price));
    if (yeast)
        BRWTypedEntry::show(amountField, QString::number(static_cast<long long>(amount)));
    else
        BRWTypedEntry::show(amountField,
            hop ? BRWHopWeightValueTransformer::convertForDisplay(Value(NumberText::fromDouble(amount)))
                : BRWWeightValueTransformer::convertForDisplay(Value(NumberText::fromDouble(amount))));
    if (m_delegate)
        m_delegate->valueChangedWithKey(Key::Cost, this);
}
