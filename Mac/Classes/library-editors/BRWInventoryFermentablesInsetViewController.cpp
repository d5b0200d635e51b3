// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWInventoryFermentablesInsetViewController.h"

#include "calculations/BRWMaltColorValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"

#include <QFormLayout>
#include <QLineEdit>

namespace Key = BRWRecordKeys;

// Adds colour and extract rows to the base editor's lot form and binds them to the selected lot.
// Leaving either field calls editMade(), which runs the handleEdits() override: the base reads its
// own fields first, then these two are read into the same lot. If anything changed, editMade() has
// it committed, and updateUI() then refills the fields from the lot.
BRWInventoryFermentablesInsetViewController::BRWInventoryFermentablesInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInventoryInsetViewController(windowController, parent)
{
    colorTextField = new QLineEdit(this);
    extractTextField = new QLineEdit(this);
    lotForm()->addRow(NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Color"))),
        colorTextField);
    lotForm()->addRow(NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Extract"))),
        extractTextField);
    connect(colorTextField, &QLineEdit::editingFinished, this, [this] { editMade(colorTextField); });
    connect(extractTextField, &QLineEdit::editingFinished, this, [this] { editMade(extractTextField); });
}

// Its own fields are committed here, while it is still whole.
BRWInventoryFermentablesInsetViewController::~BRWInventoryFermentablesInsetViewController()
{
    // Once this body ends, a virtual call reaches the base handleEdits(), which knows nothing of
    // colour and extract, so text still in these fields has to be read now.
    finaliseEditsOnClose();
}

void BRWInventoryFermentablesInsetViewController::updateUI()
{
    BRWInventoryInsetViewController::updateUI();
    const Value lot = selectedLot();
    colorTextField->setEnabled(!lot.isNull());
    extractTextField->setEnabled(!lot.isNull());
    if (lot.isNull()) {
        BRWTypedEntry::show(colorTextField, QString());
        BRWTypedEntry::show(extractTextField, QString());
        return;
    }
    BRWTypedEntry::show(colorTextField, BRWMaltColorValueTransformer::convertForDisplay(lot[Key::Color]));
    BRWTypedEntry::show(extractTextField, BRWPercentValueTransformer::convertForDisplay(lot[Key::Extract]));
}

bool BRWInventoryFermentablesInsetViewController::handleEdits(QObject *sender)
{
    // The base result seeds the flag, so a changed name or amount is still reported when colour
    // and extract stay as they were.
    bool changed = BRWInventoryInsetViewController::handleEdits(sender);
    Value lot = selectedLot();
    if (lot.isNull())
        return changed;
    // A null sender means both fields are read; otherwise the field that did not send is skipped.
    const auto write = [&](QLineEdit *field, const QString &key,
                           const std::function<std::optional<QString>(const QString &)> &storage) {
        if (sender && sender != field)
            return;
        const std::optional<QString> typed = BRWTypedEntry::take(field);
        if (!typed)
            return;
        // A refused text leaves the lot untouched, and an equal stored form does not count as a
        // change, so neither leads to a commit.
        const std::optional<QString> stored = storage(*typed);
        if (!stored)
            BRWTypedEntry::refuse();
        else if (!(lot[key] == Value(*stored))) {
            lot.set(key, *stored);
            changed = true;
        }
    };
    write(colorTextField, Key::Color, [](const QString &typed) {
        // The colour field shows a converted figure, so typed text needs the reverse conversion;
        // extract goes in without a converter.
        const auto lovibond = [](const QString &text) -> Value {
            return BRWMaltColorValueTransformer::convertForStorage(Value(text));
        };
        return BRWTypedEntry::quantity(typed, lovibond, BRWTypedQuantity::kColor);
    });
    write(extractTextField, Key::Extract,
        [](const QString &typed) { return BRWTypedEntry::quantity(typed, BRWTypedQuantity::kPercent); });
    return changed;
}
