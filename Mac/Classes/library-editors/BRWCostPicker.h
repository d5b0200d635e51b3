// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "kit/BRWViewController.h"
#include "platform/Value.h"

class BRWPopoverViewControllerDelegate;
class QLabel;
class QLineEdit;

// The cost popover of a stock lot or an order item. Prices are entered as they are paid (the
// total price and the amount bought); the record stores a unit cost ("Cost": hundredths of the
// currency unit per gram, or per pack for yeast). The amount field serves only the division: the
// record's amount is never changed. The division works on the stored amount and price, or on what
// the brewer typed in their place, never on the rounded text the fields show.
class BRWCostPicker : public BRWViewController
{
    Q_OBJECT
public:
    explicit BRWCostPicker(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWCostPicker() override;

    Value representedObject() const { return m_representedObject; }
    // Every assignment refills the fields.
    void setRepresentedObject(const Value &record);
    BRWPopoverViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(BRWPopoverViewControllerDelegate *delegate) { m_delegate = delegate; }

    void update();
    void valueChanged();

    QLabel *costLabel = nullptr;
    QLabel *amountLabel = nullptr;
    QLineEdit *costField = nullptr;
    QLineEdit *amountField = nullptr;

    // A unit cost as the user reads it: per pack for yeast, else per kilogram ("Units", or
    // "HopUnits" for hops, is 2) or per pound, in the locale's currency: "€5.00 per kg".
    static QString costText(const Value &cost, const QString &ingredientType);
    // The price typed as currency or as a plain number in the user's locale, as "%f" text; a null
    // text when it holds anything else.
    static QString priceStorage(const QString &typed);
    // A price in the locale's currency, without grouping so that it reads back as typed.
    static QString priceText(double price);

private:
    QString amountKey() const;
    void refuse();

    Value m_representedObject;
    // The batch price (currency units) and the amount bought (grams, or packs for yeast) that the
    // fields show: from the record, or as typed.
    double m_price = 0;
    double m_amount = 0;
    BRWPopoverViewControllerDelegate *m_delegate = nullptr;
};
