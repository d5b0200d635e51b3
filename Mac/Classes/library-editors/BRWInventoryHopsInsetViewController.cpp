// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWInventoryHopsInsetViewController.h"

#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace Key = BRWRecordKeys;

namespace
{
// Adds the alpha and form controls to the base editor's lot form and keeps both in step with the
// selected lot. This list links the pop-up to the stored words: a position in it is also a
// position in the pop-up. A finished edit goes through editMade() to handleEdits(), which lets the
// base read its fields before these two, and updateUI() then shows the lot again.
const QStringList kForms = { QStringLiteral("Whole"), QStringLiteral("Pellets") };
} // namespace

BRWInventoryHopsInsetViewController::BRWInventoryHopsInsetViewController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWInventoryInsetViewController(windowController, parent)
{
    alphaTextField = new QLineEdit(this);
    formPopUp = new QComboBox(this);
    // The titles must follow the order of kForms: position 1 stores "Pellets" whatever the
    // translated title says.
    fillPopUp(formPopUp, { Localized_String(kForms[0]), Localized_String(kForms[1]) });
    lotForm()->addRow(NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Alpha"))),
        alphaTextField);
    lotForm()->addRow(
        NSStringExtensions::stringByAppendingColon(Localized_String(QStringLiteral("Form"))), formPopUp);
    connect(alphaTextField, &QLineEdit::editingFinished, this, [this] { editMade(alphaTextField); });
    // Qt emits activated only for a choice by the user, so setting the index in updateUI() commits
    // nothing.
    connect(formPopUp, &QComboBox::activated, this, [this] { editMade(formPopUp); });
}

// Its own fields are committed here, while it is still whole.
BRWInventoryHopsInsetViewController::~BRWInventoryHopsInsetViewController()
{
    // After this body, virtual calls no longer reach the handleEdits() that reads alpha and form.
    finaliseEditsOnClose();
}

void BRWInventoryHopsInsetViewController::updateUI()
{
    BRWInventoryInsetViewController::updateUI();
    const Value lot = selectedLot();
    alphaTextField->setEnabled(!lot.isNull());
    formPopUp->setEnabled(!lot.isNull());
    if (lot.isNull()) {
        BRWTypedEntry::show(alphaTextField, QString());
        BRWTypedEntry::show(formPopUp, -1);
        return;
    }
    BRWTypedEntry::show(alphaTextField, BRWPercentValueTransformer::convertForDisplay(lot[Key::Alpha]));
    // "Pellets" is found at 1 and shown as entry 1; a missing or unknown word gives -1 and shows
    // entry 0, while the lot keeps its stored word.
    const qsizetype form = kForms.indexOf(lot[Key::Form].toString());
    BRWTypedEntry::show(formPopUp, form < 0 ? 0 : int(form));
}

bool BRWInventoryHopsInsetViewController::handleEdits(QObject *sender)
{
    bool changed = BRWInventoryInsetViewController::handleEdits(sender);
    Value lot = selectedLot();
    if (lot.isNull())
        return changed;
    const std::optional<QString> alpha
        = !sender || sender == alphaTextField ? BRWTypedEntry::take(alphaTextField) : std::nullopt;
    if (alpha) {
        const std::optional<QString> stored = BRWTypedEntry::quantity(*alpha, BRWTypedQuantity::kAlpha);
        if (!stored)
            BRWTypedEntry::refuse();
        else if (!(lot[Key::Alpha] == Value(*stored))) {
            lot.set(Key::Alpha, *stored);
            changed = true;
        }
    }
    // Choosing an entry counts as an edit in itself. When all fields are read, an untouched pop-up
    // is skipped, so an entry 0 shown for an unknown word does not overwrite that word.
    if (sender == formPopUp || (!sender && BRWTypedEntry::isEdited(formPopUp))) {
        const int index = formPopUp->currentIndex();
        if (index >= 0 && index < kForms.size() && !(lot[Key::Form] == Value(kForms[index]))) {
            lot.set(Key::Form, kForms[index]);
            changed = true;
        }
    }
    return changed;
}
