// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWProcessesCellController.h"

#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWEditorFieldText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{

namespace Key = BRWRecordKeys;

QString L(const char *text)
{
    return Localized_String(QString::fromUtf8(text));
}

// Items go in the order of the stored words, so a menu index is also an index into that list;
// selectionChanged() relies on this for the mash type. A chosen word missing from the list gives
// index -1 and shows the first item, while the recipe keeps its own word.
void fillPopUp(QComboBox *popUp, const QStringList &stored, const QString &chosen)
{
    // The cell listens to activated(), which Qt sends for the user's choices only. The blocker
    // keeps the index changes made by clearing and refilling from other listeners too.
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    for (const QString &word : stored)
        popUp->addItem(Localized_String(word));
    const int index = int(stored.indexOf(chosen));
    popUp->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

// These words are what the recipe stores and what fillPopUp() looks up, so a changed spelling
// would make recipes with the old word show the first item. The order is the menu's order.
const QStringList &BRWProcessesCellController::mashTypes()
{
    static const QStringList types { "Full Mash", "Extract", "Extract with Steeped Grains",
        "Extract with Mini-mash" };
    return types;
}

const QStringList &BRWProcessesCellController::fermentabilities()
{
    static const QStringList words { "Low", "Medium", "High" };
    return words;
}

// The position is the field's tag. The labels in the constructor, the texts in updateCell() and
// the cases in valueChanged() follow the same order and must change with it.
const QStringList &BRWProcessesCellController::fieldKeys()
{
    static const QStringList keys { Key::MashEfficiency, Key::BoilDuration, Key::FermentationTemperature,
        Key::SteepDuration, Key::SteepTemperature };
    return keys;
}

BRWProcessesCellController::BRWProcessesCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    m_form = new QFormLayout;
    contentLayout()->addLayout(m_form);
    const auto colon = [](const char *text) { return NSStringExtensions::stringByAppendingColon(L(text)); };
    m_typePopUp = new QComboBox(this);
    m_form->addRow(colon("Mash Type"), m_typePopUp);
    m_wortFermentabilityPopup = new QComboBox(this);
    m_form->addRow(colon("Wort Fermentability"), m_wortFermentabilityPopup);
    const char *labels[] { "Mash Efficiency", "Boil Duration", "Fermentation Temperature", "Steep Duration",
        "Steep Temperature" };
    // The fields are appended in tag order, so field(tag) finds the one whose handler captured
    // that tag. The handler calls the virtual valueChanged(), so a subclass sees these edits
    // first.
    for (int tag = 0; tag < 5; ++tag) {
        auto *field = new QLineEdit(this);
        m_form->addRow(colon(labels[tag]), field);
        BRWEditorFieldText::onTyped(field, this, [this, tag] { valueChanged(tag); });
        m_fields.append(field);
    }
    for (QComboBox *popUp : { m_typePopUp, m_wortFermentabilityPopup })
        connect(popUp, &QComboBox::activated, this, [this, popUp] { selectionChanged(popUp); });
}

void BRWProcessesCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    setTitle(L("Processes"));
    // This must come before the menus are filled: from here on representedObject() is the batch's
    // recipe, and the edit methods need no batch case of their own.
    if (isBatch())
        setRepresentedObject(batchRecipe());
    const Value shown = representedObject();
    const BRWRecipeView recipe(shown);
    fillPopUp(m_typePopUp, mashTypes(), recipe.mashType());
    fillPopUp(m_wortFermentabilityPopup, fermentabilities(), recipe.wortFermentability());
}

// A stored "60" reads "60 mins" where the word is left untranslated; the second argument tells
// translators what it means.
QString BRWProcessesCellController::minutesText(const Value &stored)
{
    return NSStringExtensions::stringWithFormat(QStringLiteral("%@ %@"),
        { LocalizedNumbers::localizedStringWithDecimalPlaces(stored.toString(), 0),
            Localized_String(QStringLiteral("mins"), QStringLiteral("meaning minutes")) });
}

// Refreshes the five text fields only; the two menus are filled in prepareCell().
void BRWProcessesCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    // Shown from the stored text.
    const Value recipe = representedObject();
    // One text for each entry of m_fields, in tag order. The loop below is bounded by the fields,
    // so a further field needs a further text here.
    const QString shown[] { BRWPercentValueTransformer::convertForDisplay(recipe[Key::MashEfficiency]),
        minutesText(recipe[Key::BoilDuration]),
        BRWTemperatureValueTransformer::convertForDisplay(recipe[Key::FermentationTemperature]),
        minutesText(recipe[Key::SteepDuration]),
        BRWTemperatureValueTransformer::convertForDisplay(recipe[Key::SteepTemperature]) };
    for (int tag = 0; tag < m_fields.size(); ++tag) {
        const QSignalBlocker blocker(m_fields[tag]);
        m_fields[tag]->setText(shown[tag]);
    }
}

void BRWProcessesCellController::selectionChanged(QComboBox *sender)
{
    Value recipe = representedObject();
    if (!delegate() || !recipe.isDictionary() || !sender)
        return;
    BRWRecipeView view(recipe);
    if (sender == m_typePopUp) {
        // The index is -1 when nothing is selected; it then counts as 0, "Full Mash".
        view.setMashType(mashTypes().value(qMax(0, sender->currentIndex())));
    } else {
        // The title is matched among the localized words; a title matching none stores "Low".
        const QString title = sender->currentText();
        QString word = fermentabilities().first();
        for (const QString &stored : fermentabilities())
            if (Localized_String(stored) == title)
                word = stored;
        view.setWortFermentability(word);
    }
    reportChange(Key::MashType);
}

// Turns the typed text into its stored form by the kind of quantity the tag stands for, then lets
// apply() put it into the recipe. A tag with no field gives a null sender and ends here, so the
// default case below sees only the temperatures, tags 2 and 4.
void BRWProcessesCellController::valueChanged(int tag)
{
    Value recipe = representedObject();
    QLineEdit *sender = field(tag);
    if (!delegate() || !recipe.isDictionary() || !sender)
        return;
    const QString typed = sender->text();
    const auto temperature
        = [](const QString &text) { return BRWTemperatureValueTransformer::convertForStorage(Value(text)); };
    std::optional<QString> stored;
    switch (tag) {
    case 0:
        stored = BRWEditorFieldText::storedNumber(typed, BRWTypedQuantity::kPercent.range,
            [](const QString &text) { return BRWPercentValueTransformer::convertForStorage(Value(text)); });
        break;
    case 1:
    case 3:
        stored = BRWEditorFieldText::storedMinutes(typed);
        break;
    default:
        stored = BRWEditorFieldText::storedNumber(typed, BRWTypedQuantity::kTemperature, temperature);
        break;
    }
    const QString key = fieldKeys()[tag];
    // Unless the recipe changed, the field is filled again from the stored value, so it does not
    // go on showing text that was not taken, and no change is reported.
    if (BRWEditorFieldText::apply(recipe, key, stored, sender) != BRWEditorFieldText::Outcome::Changed) {
        updateCell();
        return;
    }
    reportChange(key);
}
