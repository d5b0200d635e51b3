// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWInventoryFermentablesInsetViewController.h"

#include "calculations/BRWMaltColorValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"

#include <QFormLayout>
#include <QLineEdit>

BRWInventoryFermentablesInsetViewController::BRWInventoryFermentablesInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInventoryInsetViewController(windowController, parent)
{
    colorTextField = new QLineEdit(this);
    extractTextField = new QLineEdit(this);
    lotForm()->addRow(NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Color"))), colorTextField);
    lotForm()->addRow(NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Extract"))), extractTextField);
    connect(colorTextField, &QLineEdit::editingFinished, this, [this] { editMade(colorTextField); });
    connect(extractTextField, &QLineEdit::editingFinished, this, [this] { editMade(extractTextField); });
}

void BRWInventoryFermentablesInsetViewController::updateUI()
{
    BRWInventoryInsetViewController::updateUI();
    const Value lot = selectedLot();
    colorTextField->setEnabled(!lot.isNull());
    extractTextField->setEnabled(!lot.isNull());
    if (lot.isNull()) {
        colorTextField->clear();
        extractTextField->clear();
        return;
    }
    colorTextField->setText(BRWMaltColorValueTransformer::convertForDisplay(lot["Color"]));
    extractTextField->setText(BRWPercentValueTransformer::convertForDisplay(lot["Extract"]));
}

bool BRWInventoryFermentablesInsetViewController::handleEdits(QObject *sender)
{
    bool changed = BRWInventoryInsetViewController::handleEdits(sender);
    Value lot = selectedLot();
    if (lot.isNull())
        return changed;
    if (!sender || sender == colorTextField) {
        const QString color = BRWMaltColorValueTransformer::convertForStorage(Value(colorTextField->text()));
        if (!(lot["Color"] == Value(color))) {
            lot.set(QStringLiteral("Color"), color);
            changed = true;
        }
    }
    if (!sender || sender == extractTextField) {
        const double extract =
            NumberText::toDouble(BRWPercentValueTransformer::convertForStorage(Value(extractTextField->text())));
        const QString stored = NumberText::fromFloat(float(extract));
        if (extract >= 0 && extract <= 100 && !(lot["Extract"] == Value(stored))) {
            lot.set(QStringLiteral("Extract"), stored);
            changed = true;
        }
    }
    return changed;
}
