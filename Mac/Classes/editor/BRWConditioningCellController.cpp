// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWConditioningCellController.h"

#include "calculations/BRWRecipeView.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWEditorFieldText.h"
#include "editor/BRWEditorPopUp.h"
#include "platform/NumberText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Edits the conditioning part of a recipe through two menus and a number field. Preparing the cell
// chooses the recipe and fills the menus, while updating it rewrites only the number. A menu
// choice is turned back into its English name by its position in the name lists, so menus and
// lists must keep the same order. Edits are written to the recipe first and reported by key
// afterwards.
const QStringList &BRWConditioningCellController::methods()
{
    static const QStringList names { "Primed With Sugar", "Primed With Honey", "Primed With DME",
        "Force Carbonated", "Krausened with Wort", "Nothing" };
    return names;
}

// These exact words are stored in recipes and passed to the menu as its choices, so rewording an
// entry would leave existing recipes with a text that is no longer in the list. The position
// counts too, since selectionChanged looks the name up by index.
const QStringList &BRWConditioningCellController::maturations()
{
    static const QStringList names { "Lagered for 1 week", "Lagered for 2 weeks", "Lagered for 3 weeks",
        "Lagered for 4 weeks", "Lagered for 6 weeks", "Lagered for 8 weeks", "Lagered for 10 weeks",
        "Lagered for 12 weeks", "Matured for 1 week", "Matured for 2 weeks", "Matured for 3 weeks",
        "Matured for 4 weeks", "Matured for 6 weeks", "Matured for 8 weeks", "Matured for 10 weeks",
        "Matured for 12 weeks", "Matured for 4 months", "Matured for 6 months", "Matured for 8 months",
        "Matured for 10 months", "Matured for 12 months", "Matured for 24 months" };
    return names;
}

BRWConditioningCellController::BRWConditioningCellController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    auto *form = new QFormLayout;
    contentLayout()->addLayout(form);
    const auto colon = [](const char *text) {
        return NSStringExtensions::stringByAppendingColon(Localized_String(QString::fromUtf8(text)));
    };
    m_methodPopUp = new QComboBox(this);
    form->addRow(colon("Carbonation"), m_methodPopUp);
    m_volumesTextField = new QLineEdit(this);
    form->addRow(colon("Volumes of CO2"), m_volumesTextField);
    m_maturationPopUp = new QComboBox(this);
    form->addRow(colon("Maturation"), m_maturationPopUp);
    // The activated signal comes only from a choice by the user, so filling the menus or selecting
    // an entry from code does not write to the recipe.
    for (QComboBox *popUp : { m_methodPopUp, m_maturationPopUp })
        connect(popUp, &QComboBox::activated, this, [this, popUp] { selectionChanged(popUp); });
    BRWEditorFieldText::onTyped(m_volumesTextField, this, [this] { changeValue(); });
}

void BRWConditioningCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    setTitle(Localized_String(QStringLiteral("Conditioning")));
    // A batch is edited in its own copy of the recipe. This has to happen before the represented
    // object is read below, or the menus would show values from another record.
    if (isBatch())
        setRepresentedObject(batchRecipe());
    const Value shown = representedObject();
    const BRWRecipeView recipe(shown);
    BRWEditorPopUp::fill(m_maturationPopUp, maturations(), recipe.conditioning());
    BRWEditorPopUp::fill(m_methodPopUp, methods(), recipe.carbonation());
}

void BRWConditioningCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    // Setting the text would otherwise emit the field's change signal, as if the displayed number
    // had been edited.
    const QSignalBlocker blocker(m_volumesTextField);
    const Value recipe = representedObject();
    m_volumesTextField->setText(LocalizedNumbers::localizedStringWithDecimalPlaces(
        BRWRecipeView(recipe).carbonationVolumesText(), 1));
}

void BRWConditioningCellController::selectionChanged(QComboBox *sender)
{
    Value recipe = representedObject();
    // A missing sender or a menu without a selection gives -1 and changes nothing.
    const int index = sender ? sender->currentIndex() : -1;
    if (!delegate() || !recipe.isDictionary() || index < 0)
        return;
    BRWRecipeView view(recipe);
    // The range test also covers a menu entry beyond the known names: choosing it leaves the
    // recipe as it was and reports nothing.
    if (sender == m_methodPopUp && index < methods().size()) {
        view.setCarbonation(methods()[index]);
        reportChange(BRWRecordKeys::Carbonation);
    } else if (sender == m_maturationPopUp && index < maturations().size()) {
        view.setConditioning(maturations()[index]);
        reportChange(BRWRecordKeys::Conditioning);
    }
}

void BRWConditioningCellController::changeValue()
{
    Value recipe = representedObject();
    if (!delegate() || !recipe.isDictionary())
        return;
    // Text without a number is refused, so the volumes kept are never lost to a typo.
    std::optional<QString> stored
        = BRWEditorFieldText::storedNumber(m_volumesTextField->text(), BRWTypedQuantity::kCarbonation);
    // Rounded to the one decimal that updateCell shows, so field and record agree: 2.46 is stored
    // as "2.5". A refused text stays empty here and is passed on for apply to handle.
    if (stored)
        stored = NumberText::fixed(NumberText::toDouble(*stored), 1);
    const QString &key = BRWRecordKeys::CarbonationVolumes;
    // Anything but a real change ends in a redraw without a report. So a typed 2.46 over a stored
    // "2.5" turns back into the stored figure in the field.
    if (BRWEditorFieldText::apply(recipe, key, stored, m_volumesTextField)
        != BRWEditorFieldText::Outcome::Changed) {
        updateCell();
        return;
    }
    reportChange(key);
}
