// SPDX-License-Identifier: GPL-3.0-or-later
#include "rendering/BRWRecipeRows.h"

#include "platform/NumberText.h"
#include "calculations/BRWAdditionWhens.h"
#include "rendering/BRWHTML.h"
#include "rendering/BRWPageText.h"
#include "rendering/BRWTemplateValues.h"

#include <cmath>
#include <functional>

using Text = BRWPageText;

namespace {

BRWTemplateValues::Form formOf(bool clipboard)
{
    return clipboard ? BRWTemplateValues::Form::PlainText : BRWTemplateValues::Form::HTML;
}

QString localizedWord(const QString &word, BRWRecipeRows::WordList list)
{
    // The hop forms carry themselves as translator comment, the fermentable times a comment of
    // their own; the string table is keyed by the word either way.
    Q_UNUSED(list);
    return Text::localized(word.toUtf8().constData());
}


QString rowList(const Value &entries, const QString &templateName, bool clipboard,
                const std::function<Value(const Value &)> &makeRow)
{
    if (!entries.isArray() || entries.isEmpty())
        return QString::fromLatin1("");
    const QString row = BRWHTML::loadTemplate(clipboard ? templateName + QStringLiteral("-Clipboard") : templateName);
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
    static const QStringList hopForms = {QStringLiteral("Loose Whole Hops"), QStringLiteral("Bagged Whole Hops"),
                                         QStringLiteral("Loose Pellet Hops"), QStringLiteral("Bagged Pellet Hops")};
    static const QStringList mashTypes = {QStringLiteral("Full Mash"), QStringLiteral("Extract"),
                                          QStringLiteral("Extract with Steeped Grains"),
                                          QStringLiteral("Extract with Mini-mash")};
    static const QStringList stepTypes = {QStringLiteral("Heat to strike and dough in"), QStringLiteral("Rest at"),
                                          QStringLiteral("Raise by infusion to"),
                                          QStringLiteral("Pull decoction, boil, add back raising mash to"),
                                          QStringLiteral("Raise by direct heating to"),
                                          QStringLiteral("Raise to and Mash out at")};
    switch (list) {
    case WordList::FermentableWhen: return BRWFermentableWhens();
    case WordList::HopWhen: return BRWHopWhens();
    case WordList::OtherWhen: return BRWOtherWhens();
    case WordList::HopForm: return hopForms;
    case WordList::MashType: return mashTypes;
    case WordList::StepType: return stepTypes;
    }
    return mashTypes;
}

QString BRWRecipeRows::translate(const QString &word, WordList list)
{
    const QStringList &stored = words(list);
    const qsizetype index = stored.indexOf(word);
    return localizedWord(stored.at(index < 0 ? 0 : index), list);
}

Value BRWRecipeRows::fermentableRow(const Value &addition, bool clipboard)
{
    BRWTemplateValues row = BRWTemplateValues::fromRecord(addition, formOf(clipboard));
    row.setText(QStringLiteral("When"), translate(addition["When"].toString(), WordList::FermentableWhen));
    row.setText(QStringLiteral("Amount"), Text::weight(addition["Amount"]));
    row.setText(QStringLiteral("MCUForAddition"), Text::localizedValue(addition["MCUForAddition"], 1));
    row.setText(QStringLiteral("Percentage"), BRWHTML::trimToOneDecimalPlaceAppendingPercent(addition["Percentage"]));
    return row.dictionary();
}

Value BRWRecipeRows::hopRow(const Value &addition, bool clipboard)
{
    BRWTemplateValues row = BRWTemplateValues::fromRecord(addition, formOf(clipboard));
    row.setText(QStringLiteral("When"), translate(addition["When"].toString(), WordList::HopWhen));
    row.setText(QStringLiteral("Form"), translate(addition["Form"].toString(), WordList::HopForm));
    row.setText(QStringLiteral("Amount"), Text::hopWeight(addition["Amount"]));
    row.setText(QStringLiteral("IBUForAddition"), Text::localizedValue(addition["IBUForAddition"], 1));
    row.setText(QStringLiteral("Alpha"), Text::percent(addition["Alpha"]));
    return row.dictionary();
}

Value BRWRecipeRows::otherRow(const Value &addition, bool clipboard)
{
    BRWTemplateValues row = BRWTemplateValues::fromRecord(addition, formOf(clipboard));
    row.setText(QStringLiteral("When"), translate(addition["When"].toString(), WordList::OtherWhen));
    row.setText(QStringLiteral("Amount"), Text::weight(addition["Amount"]));
    return row.dictionary();
}

Value BRWRecipeRows::yeastRow(const Value &addition, bool clipboard)
{
    BRWTemplateValues row = BRWTemplateValues::fromRecord(addition, formOf(clipboard));
    if (addition["YeastAmountType"].toString() == u"Slurry")
        row.setText(QStringLiteral("Amount"), Text::volume(addition["Amount"]));
    else
        row.setText(QStringLiteral("Amount"), Text::packs(addition["Amount"]));
    return row.dictionary();
}

Value BRWRecipeRows::stepRow(const Value &step, const QString &stepCaption, bool clipboard)
{
    BRWTemplateValues row = BRWTemplateValues::fromRecord(step, formOf(clipboard));
    row.setText(QStringLiteral("StepType"), translate(step["StepType"].toString(), WordList::StepType));
    row.setText(QStringLiteral("Temperature"), Text::temperature(step["Temperature"]));
    const double duration = BRWPageText::number(step["Duration"]);
    row.setText(QStringLiteral("Duration"), std::isfinite(duration) ? NumberText::fixed(duration, 0) : Text::dash());
    row.setText(QStringLiteral("StepText"), stepCaption);
    return row.dictionary();
}

void BRWRecipeRows::fillRowLists(const Value &recipe, bool clipboard, const QString &stepCaption,
                                 BRWTemplateValues &values)
{
    values.setMarkup(QStringLiteral("FermentableItems"),
                     rowList(recipe["FermentableIngredients"], QStringLiteral("FermentableItem"), clipboard,
                             [clipboard](const Value &a) { return fermentableRow(a, clipboard); }));
    values.setMarkup(QStringLiteral("HopItems"),
                     rowList(recipe["HopIngredients"], QStringLiteral("HopItem"), clipboard,
                             [clipboard](const Value &a) { return hopRow(a, clipboard); }));
    values.setMarkup(QStringLiteral("OtherItems"),
                     rowList(recipe["OtherIngredients"], QStringLiteral("OtherItem"), clipboard,
                             [clipboard](const Value &a) { return otherRow(a, clipboard); }));
    values.setMarkup(QStringLiteral("YeastItems"),
                     rowList(recipe["YeastIngredients"], QStringLiteral("YeastItem"), clipboard,
                             [clipboard](const Value &a) { return yeastRow(a, clipboard); }));
    values.setMarkup(QStringLiteral("ScheduleSteps"),
                     rowList(recipe["MashSchedule"]["Steps"], QStringLiteral("ScheduleStep"), clipboard,
                             [&stepCaption, clipboard](const Value &s) { return stepRow(s, stepCaption, clipboard); }));
    values.setText(QStringLiteral("MashType"), translate(recipe["MashType"].toString(), WordList::MashType));
    // A table without rows shows no header either: the page hides it.
    for (const char *key : { "FermentableItems", "HopItems", "OtherItems", "YeastItems", "ScheduleSteps" }) {
        const QString list = QString::fromLatin1(key);
        values.setMarkup(list + QStringLiteral("Hidden"),
            values.entry(list).trimmed().isEmpty() ? QStringLiteral(" hidden") : QString());
    }
}
