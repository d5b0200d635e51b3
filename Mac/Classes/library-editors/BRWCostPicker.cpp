// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWCostPicker.h"

#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWPopoverViewControllerDelegate.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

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
    connect(costField, &QLineEdit::editingFinished, this, [this] { valueChanged(); });
    connect(amountField, &QLineEdit::editingFinished, this, [this] { valueChanged(); });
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
    return m_representedObject.contains(QStringLiteral("AmountInStock")) ? QStringLiteral("AmountInStock")
                                                                         : QStringLiteral("Amount");
}

void BRWCostPicker::update()
{
    const QLocale locale;
    costLabel->setText(NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Batch Price"))));
    const QString type = m_representedObject["IngredientType"].toString();
    const double cost = NumberText::toDouble(m_representedObject["Cost"].toString());
    const Value amount = m_representedObject[amountKey()];
    if (type == QLatin1String("Yeast")) {
        amountLabel->setText(NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Packs"))));
        const long long packs = amount.intValue();
        costField->setText(locale.toCurrencyString(packs * cost / 100));
        amountField->setText(QString::number(packs));
        return;
    }
    amountLabel->setText(NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Batch Amount"))));
    costField->setText(locale.toCurrencyString(cost * NumberText::toDouble(amount.toString()) / 100));
    amountField->setText(type == QLatin1String("Hop") ? BRWHopWeightValueTransformer::convertForDisplay(amount)
                                                      : BRWWeightValueTransformer::convertForDisplay(amount));
}

QString BRWCostPicker::costText(const Value &cost, const QString &ingredientType)
{
    const double unitCost = NumberText::toDouble(cost.toString());
    double value = unitCost;
    QString unit = Localized_String(QStringLiteral("pack"));
    if (ingredientType != QLatin1String("Yeast")) {
        const QString unitsKey = ingredientType == QLatin1String("Hop") ? QStringLiteral("HopUnits") : QStringLiteral("Units");
        if (UserDefaults::standard().integer(unitsKey) == 2) {
            value = unitCost * 1000;
            unit = Localized_String(QStringLiteral("kg"));
        } else {
            value = unitCost * 453.59; // grams per pound, as prices have always been shown
            unit = Localized_String(QStringLiteral("lb"));
        }
    }
    QString format = Localized_String(QStringLiteral("%@ per %@"));
    for (const QString &number : {QStringLiteral("%1"), QStringLiteral("%2")})
        format.replace(format.indexOf(QStringLiteral("%@")), 2, number);
    return format.arg(QLocale().toCurrencyString(value / 100), unit);
}

double BRWCostPicker::readPrice(const QString &typed)
{
    const QLocale locale;
    QString text = typed;
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    QString bare = text;
    bare.remove(locale.currencySymbol(QLocale::CurrencySymbol));
    bare.remove(locale.currencySymbol(QLocale::CurrencyIsoCode));
    bool ok = false;
    const double value = locale.toDouble(bare, &ok);
    if (ok)
        return value;
    return LocalizedNumbers::floatValueFromLocalizedString(text);
}

void BRWCostPicker::valueChanged()
{
    if (!m_representedObject.isDictionary())
        return;
    const double total = readPrice(costField->text()) * 100;
    const QString type = m_representedObject["IngredientType"].toString();
    if (type == QLatin1String("Yeast")) {
        const long long packs = std::llabs(static_cast<long long>(NumberText::toDouble(
            LocalizedNumbers::delocalizeValue(amountField->text()))));
        m_representedObject.set(QStringLiteral("Cost"), NumberText::fromFloat(packs < 1 ? 0.0f : float(total / packs)));
        amountField->setText(QString::number(packs));
    } else {
        const bool hop = type == QLatin1String("Hop");
        const QString stored = hop ? BRWHopWeightValueTransformer::convertForStorage(Value(amountField->text()))
                                   : BRWWeightValueTransformer::convertForStorage(Value(amountField->text()));
        const double grams = NumberText::toDouble(stored);
        m_representedObject.set(QStringLiteral("Cost"), NumberText::fromFloat(grams > 0 ? float(total / grams) : 0.0f));
        amountField->setText(hop ? BRWHopWeightValueTransformer::convertForDisplay(Value(stored))
                                 : BRWWeightValueTransformer::convertForDisplay(Value(stored)));
    }
    if (m_delegate)
        m_delegate->valueChangedWithKey(QStringLiteral("Cost"), this);
}
