// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWRecipeRows.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWAdditionWhens.h"
#include "calculations/BRWRecipeView.h"
#include "platform/NumberText.h"
#include "rendering/BRWHTML.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWTemplateValues.h"

#include <cmath>
#include <functional>

namespace Key = BRWRecordKeys;

using Text = BRWPageText;

namespace
{

// Turns a recipe's ingredients and mash steps into the rows of a page, as HTML or as plain text.
// fillRowLists() drives the work: for each list, rowList() loads one row template and fills it
// once per entry from the dictionary that the list's row method makes, and the joined rows are
// stored under the list's name. A row method starts from the entry's own fields and then sets the
// ones that are shown in another form, passing stored words through translate(). The clipboard
// flag goes down the whole way and picks both the form of the values and the template.
BRWTemplateValues::Form formOf(bool clipboard)
{
    return clipboard ? BRWTemplateValues::Form::PlainText : BRWTemplateValues::Form::HTML;
}

QString localizedWord(const QString &word, BRWRecipeRows::WordList list)
{
    // The hop forms carry themselves as translator comment, the fermentable times a comment of
    // their own; the string table is keyed by the word either way.
    Q_UNUSED(list);
    // The temporary UTF-8 array lives until the end of this statement, so the pointer holds for
    // the whole call; it must not be kept beyond it.
    return Text::localized(word.toUtf8().constData());
}

// Rows are joined with nothing between them, so any line break has to come from the template. A
// value that is no array, an empty array and a null template all give an empty text, which
// fillRowLists() turns into a hidden table.
QString rowList(const Value &entries, const QString &templateName, bool clipboard,
    const std::function<Value(const Value &)> &makeRow)
{
    if (!entries.isArray() || entries.isEmpty())
        return QString::fromLatin1("");
    const QString row
        = BRWHTML::loadTemplate(clipboard ? templateName + QStringLiteral("-Clipboard") : templateName);
    if (row.isNull())
        return QString::fromLatin1("");
    QString text;
    for (const Value &entry : entries.items())
        text += BRWHTML::replaceKeysInString(row, makeRow(entry));
    return text;
}

} // namespace

const QStringList &BRWRecipeRows::words(WordList list)
{
    // Static because the method hands out a reference that must outlive the call. translate()
    // falls back on the first entry, so putting another word at the front changes what an unknown
    // word shows as.
    static const QStringList hopForms = { QStringLiteral("Loose Whole Hops"),
        QStringLiteral("Bagged Whole Hops"), Key::LoosePelletHops, QStringLiteral("Bagged Pellet Hops") };
    static const QStringList mashTypes = { QStringLiteral("Full Mash"), QStringLiteral("Extract"),
        QStringLiteral("Extract with Steeped Grains"), QStringLiteral("Extract with Mini-mash") };
    static const QStringList stepTypes
        = { QStringLiteral("Heat to strike and dough in"), QStringLiteral("Rest at"), Key::RaiseByInfusion,
              QStringLiteral("Pull decoction, boil, add back raising mash to"),
              QStringLiteral("Raise by direct heating to"), QStringLiteral("Raise to and Mash out at") };
    switch (list) {
    case WordList::FermentableWhen:
        return BRWFermentableWhens();
    case WordList::HopWhen:
        return BRWHopWhens();
    case WordList::OtherWhen:
        return BRWOtherWhens();
    case WordList::HopForm:
        return hopForms;
    case WordList::MashType:
        return mashTypes;
    case WordList::StepType:
        return stepTypes;
    }
    // Reached only by a value outside the enumeration, as each list returns above. With no default
    // case, a compiler can warn when a list is added without one.
    return mashTypes;
}

QString BRWRecipeRows::translate(const QString &word, WordList list)
{
    const QStringList &stored = words(list);
    // The match is exact, case included, and gives -1 for a word not found. A mash type stored as
    // "extract" does not match "Extract", so place 0 is used and the caption is that of "Full
    // Mash". The list must therefore hold at least one word.
    const qsizetype index = stored.indexOf(word);
    return localizedWord(stored.at(index < 0 ? 0 : index), list);
}

// A row's figures show under their record keys, from their stored texts.
Value BRWRecipeRows::fermentableRow(const Value &addition, bool clipboard)
{
    BRWTemplateValues row = BRWTemplateValues::fromRecord(addition, formOf(clipboard));
    row.setText(Key::When, translate(BRWAdditionView(addition).when(), WordList::FermentableWhen));
    // The figures are read from the addition and not from the row, so a text already made for
    // display is not formatted a second time.
    row.setText(Key::Amount, Text::weight(addition[Key::Amount]));
    row.setText(Key::MCUForAddition, Text::localizedValue(addition[Key::MCUForAddition], 1));
    row.setText(Key::Percentage, BRWHTML::trimToOneDecimalPlaceAppendingPercent(addition[Key::Percentage]));
    return row.dictionary();
}

Value BRWRecipeRows::hopRow(const Value &addition, bool clipboard)
{
    const BRWAdditionView hop(addition);
    BRWTemplateValues row = BRWTemplateValues::fromRecord(addition, formOf(clipboard));
    row.setText(Key::When, translate(hop.when(), WordList::HopWhen));
    // A form that is not in the list, an empty one included, shows as the caption of "Loose Whole
    // Hops".
    row.setText(Key::Form, translate(hop.formName(), WordList::HopForm));
    row.setText(Key::Amount, Text::hopWeight(addition[Key::Amount]));
    row.setText(Key::IBUForAddition, Text::localizedValue(addition[Key::IBUForAddition], 1));
    row.setText(Key::Alpha, Text::percent(addition[Key::Alpha]));
    return row.dictionary();
}

Value BRWRecipeRows::otherRow(const Value &addition, bool clipboard)
{
    BRWTemplateValues row = BRWTemplateValues::fromRecord(addition, formOf(clipboard));
    row.setText(Key::When, translate(BRWAdditionView(addition).when(), WordList::OtherWhen));
    row.setText(Key::Amount, Text::weight(addition[Key::Amount]));
    return row.dictionary();
}

// What the amount means depends on the yeast's amount type: a slurry is shown as a volume, and any
// other type, an unknown one too, as packs.
Value BRWRecipeRows::yeastRow(const Value &addition, bool clipboard)
{
    BRWTemplateValues row = BRWTemplateValues::fromRecord(addition, formOf(clipboard));
    if (BRWAdditionView(addition).yeastAmountType() == Key::Slurry)
        row.setText(Key::Amount, Text::volume(addition[Key::Amount]));
    else
        row.setText(Key::Amount, Text::packs(addition[Key::Amount]));
    return row.dictionary();
}

Value BRWRecipeRows::stepRow(const Value &step, const QString &stepCaption, bool clipboard)
{
    BRWTemplateValues row = BRWTemplateValues::fromRecord(step, formOf(clipboard));
    row.setText(Key::StepType, translate(step[Key::StepType].toString(), WordList::StepType));
    row.setText(Key::Temperature, Text::temperature(step[Key::Temperature]));
    const double duration = BRWPageText::number(step[Key::Duration]);
    // A duration that gives no finite number shows as a dash. Zero is finite, so it shows as a
    // number.
    row.setText(Key::Duration, std::isfinite(duration) ? NumberText::fixed(duration, 0) : Text::dash());
    // The caption comes from the caller and is the same for each step; it is not read from the
    // step.
    row.setText(QStringLiteral("StepText"), stepCaption);
    return row.dictionary();
}

void BRWRecipeRows::fillRowLists(
    const Value &recipe, bool clipboard, const QString &stepCaption, BRWTemplateValues &values)
{
    const BRWRecipeView view(recipe);
    // The lists go in as markup because they are finished rows, filled from their templates; the
    // mash type below is a plain caption and goes in as text.
    values.setMarkup(QStringLiteral("FermentableItems"),
        rowList(view.fermentables(), QStringLiteral("FermentableItem"), clipboard,
            [clipboard](const Value &a) { return fermentableRow(a, clipboard); }));
    values.setMarkup(QStringLiteral("HopItems"),
        rowList(view.hops(), QStringLiteral("HopItem"), clipboard,
            [clipboard](const Value &a) { return hopRow(a, clipboard); }));
    values.setMarkup(QStringLiteral("OtherItems"),
        rowList(view.others(), QStringLiteral("OtherItem"), clipboard,
            [clipboard](const Value &a) { return otherRow(a, clipboard); }));
    values.setMarkup(QStringLiteral("YeastItems"),
        rowList(view.yeasts(), QStringLiteral("YeastItem"), clipboard,
            [clipboard](const Value &a) { return yeastRow(a, clipboard); }));
    // The caption is captured by reference, which holds because rowList() makes its rows before it
    // returns and does not keep the function.
    values.setMarkup(QStringLiteral("ScheduleSteps"),
        rowList(view.mashSteps(), QStringLiteral("ScheduleStep"), clipboard,
            [&stepCaption, clipboard](const Value &s) { return stepRow(s, stepCaption, clipboard); }));
    values.setText(Key::MashType, translate(view.mashType(), WordList::MashType));
    // A table without rows shows no header either: the page hides it.
    for (const char *key : { "FermentableItems", "HopItems", "OtherItems", "YeastItems", "ScheduleSteps" }) {
        // This reads back the lists set above, so it has to run after them. A recipe without hops
        // gets " hidden" under "HopItemsHidden", and one with hops gets an empty text there. Rows
        // of nothing but white space count as none.
        const QString list = QString::fromLatin1(key);
        values.setMarkup(list + QStringLiteral("Hidden"),
            values.entry(list).trimmed().isEmpty() ? QStringLiteral(" hidden") : QString());
    }
}
