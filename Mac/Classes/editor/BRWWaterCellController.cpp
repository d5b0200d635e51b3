// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWWaterCellController.h"

#include "calculations/BRWRecipeView.h"
#include "calculations/BRWSaltWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSArrayExtensions.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWEditorFieldText.h"
#include "platform/NumberText.h"
#include "store/BRWWaters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace
{

namespace Key = BRWRecordKeys;

QString L(const char *text)
{
    return Localized_String(QString::fromUtf8(text));
}

double number(const Value &value)
{
    const double read = NumberText::toDouble(value.toString());
    return std::isfinite(read) ? read : 0;
}

// The share of a salt's weight that becomes each ion, by concentration key.
const std::map<QString, std::map<QString, double>> &fractions()
{
    static const std::map<QString, std::map<QString, double>> table {
        { Key::Sulfate, { { Key::MgSO4, 0.391 }, { Key::CaSO4, 0.5576 } } },
        { Key::Calcium, { { Key::CaCO3, 0.4 }, { Key::CaCl2, 0.364 }, { Key::CaSO4, 0.2327 } } },
        { Key::Magnesium, { { Key::MgSO4, 0.097 } } },
        { Key::Chloride, { { Key::NaCl, 0.603 }, { Key::CaCl2, 0.636 } } },
        { Key::Sodium, { { Key::NaCl, 0.397 }, { Key::NaHCO3, 0.274 } } },
        { Key::Carbonate, { { Key::CaCO3, 0.6 }, { Key::NaHCO3, 0.714 } } },
    };
    return table;
}

} // namespace

const QStringList &BRWWaterCellController::saltWeightKeys()
{
    static const QStringList keys { Key::CaSO4InGrammes, Key::MgSO4InGrammes, Key::NaHCO3InGrammes,
        Key::NaClInGrammes, Key::CaCl2InGrammes, Key::CaCO3InGrammes };
    return keys;
}

const QStringList &BRWWaterCellController::saltConcentrationKeys()
{
    static const QStringList keys { Key::CaSO4, Key::MgSO4, Key::NaHCO3, Key::NaCl, Key::CaCl2, Key::CaCO3 };
    return keys;
}

const QStringList &BRWWaterCellController::ionKeys()
{
    static const QStringList keys { Key::Calcium, Key::Sulfate, Key::Magnesium, Key::Chloride, Key::Sodium,
        Key::Carbonate };
    return keys;
}

BRWWaterCellController::BRWWaterCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    auto *form = new QFormLayout;
    contentLayout()->addLayout(form);
    const auto colon = [](const char *text) { return NSStringExtensions::stringByAppendingColon(L(text)); };
    m_baseWaterPopUp = new QComboBox(this);
    form->addRow(colon("Base Water"), m_baseWaterPopUp);
    m_targetWaterPopUp = new QComboBox(this);
    form->addRow(colon("Target Water"), m_targetWaterPopUp);
    for (QComboBox *popUp : { m_baseWaterPopUp, m_targetWaterPopUp })
        connect(popUp, &QComboBox::activated, this, [this, popUp] { selectionChanged(popUp); });
    const char *salts[] { "Gypsum", "Epsom Salt", "Baking Soda", "Salt", "Calcium Chloride", "Chalk" };
    for (int tag = 0; tag < 6; ++tag) {
        auto *field = new QLineEdit(this);
        form->addRow(colon(salts[tag]), field);
        BRWEditorFieldText::onTyped(field, this, [this, tag] { changeValue(tag); });
        m_saltFields.append(field);
    }
    const char *ions[] { "Calcium", "Sulfate", "Magnesium", "Chloride", "Sodium", "Bicarbonate" };
    for (const char *ion : ions) {
        auto *field = new QLineEdit(this);
        field->setReadOnly(true);
        form->addRow(colon(ion), field);
        m_ionFields.append(field);
    }
}

float BRWWaterCellController::saltFactor(const Value &recipe)
{
    const float k = float(number(recipe[Key::VolumeToFermenter]) / number(recipe[Key::FinalWortVolume]))
        / float(number(recipe[Key::VolumeAtPitching]));
    return std::isfinite(k) ? k : 0.0f;
}

double BRWWaterCellController::ionConcentration(
    const Value &recipe, const Value &baseWater, const QString &ion)
{
    const float base = float(number(baseWater[ion]));
    float share = (base * float(number(recipe[Key::PreBoilWortVolume]) / number(recipe[Key::FinalWortVolume]))
                          * float(number(recipe[Key::VolumeToFermenter]))
                      + base * float(number(recipe[Key::VolumeWaterAdded])))
        / float(number(recipe[Key::VolumeAtPitching]));
    if (!std::isfinite(share))
        share = 0;
    const float k = saltFactor(recipe);
    double salts = 0;
    const auto found = fractions().find(ion);
    if (found != fractions().end())
        for (const auto &[salt, fraction] : found->second) {
            const int tag = int(saltConcentrationKeys().indexOf(salt));
            salts += fraction * (number(recipe[saltWeightKeys()[tag]]) * k);
        }
    return share + 1000000.0 * salts;
}

void BRWWaterCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    setTitle(L("Water"));
    if (isBatch())
        setRepresentedObject(batchRecipe());
    m_waters = BRWWaters::sharedInstance().allItems();
    for (QComboBox *popUp : { m_targetWaterPopUp, m_baseWaterPopUp }) {
        const QSignalBlocker blocker(popUp);
        popUp->clear();
        for (int i = 0; i < m_waters.size(); ++i)
            popUp->addItem(m_waters[i][Key::Name].toString());
    }
    selectStoredWaters();
}

void BRWWaterCellController::selectStoredWaters()
{
    const Value shown = representedObject();
    const BRWRecipeView recipe(shown);
    const std::pair<QComboBox *, QString> popUps[] { { m_targetWaterPopUp, recipe.targetWaterUUID() },
        { m_baseWaterPopUp, recipe.baseWaterUUID() } };
    for (const auto &[popUp, uuid] : popUps) {
        const QSignalBlocker blocker(popUp);
        const long long index = NSArrayExtensions::indexOfObjectWithUUID(m_waters, uuid);
        popUp->setCurrentIndex(index == NSArrayExtensions::kNotFound ? 0 : int(index));
    }
}

void BRWWaterCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    Value recipe = representedObject();
    if (!recipe.isDictionary())
        return;
    // The waters change with more than this row (a switch of equipment profile brings its own).
    selectStoredWaters();
    for (int tag = 0; tag < m_saltFields.size(); ++tag) {
        const QSignalBlocker blocker(m_saltFields[tag]);
        m_saltFields[tag]->setText(
            BRWSaltWeightValueTransformer::convertForDisplay(recipe[saltWeightKeys()[tag]]));
    }
    // Kept for the rest of the program; they reach the store with the next stored change.
    const float k = saltFactor(recipe);
    for (int tag = 0; tag < saltWeightKeys().size(); ++tag)
        recipe.set(saltConcentrationKeys()[tag],
            Value(NumberText::fromDouble(number(recipe[saltWeightKeys()[tag]]) * k)));

    BRWWaters &waters = BRWWaters::sharedInstance();
    const Value base = waters.itemWithUUID(BRWRecipeView(recipe).baseWaterUUID());
    const Value target = waters.itemWithUUID(BRWRecipeView(recipe).targetWaterUUID());
    const QString ppm = Localized_String(QStringLiteral("ppm"), QStringLiteral("Parts per million"));
    for (int i = 0; i < m_ionFields.size(); ++i) {
        const QString ion = ionKeys()[i];
        const QString shown
            = LocalizedNumbers::localizedStringFromFloat(float(ionConcentration(recipe, base, ion)), 1);
        // Without a target water the figure aimed at reads 0.0, never a number read from nothing.
        const QString aimedNumber = target.isDictionary()
            ? LocalizedNumbers::localizedStringWithDecimalPlaces(target[ion].toString(), 1)
            : LocalizedNumbers::localizedStringFromFloat(0.0f, 1);
        const QString aimed
            = NSStringExtensions::stringWithFormat(QStringLiteral("%@ %@"), { aimedNumber, ppm });
        const QSignalBlocker blocker(m_ionFields[i]);
        m_ionFields[i]->setText(
            NSStringExtensions::stringWithFormat(QStringLiteral("%@ %@ (%@)"), { shown, ppm, aimed }));
    }
}

void BRWWaterCellController::selectionChanged(QComboBox *sender)
{
    Value recipe = representedObject();
    const int index = sender ? sender->currentIndex() : -1;
    if (!delegate() || !recipe.isDictionary() || index < 0 || index >= m_waters.size())
        return;
    const Value water = m_waters[index];
    BRWRecipeView view(recipe);
    if (sender == m_targetWaterPopUp) {
        view.setTargetWater(water[Key::UUID], water[Key::Name]);
        reportChange(Key::TargetWaterProfileUsedUUID);
    } else {
        view.setBaseWater(water[Key::UUID]);
        reportChange(Key::BaseWaterProfileUsedUUID);
    }
}

void BRWWaterCellController::changeValue(int tag)
{
    Value recipe = representedObject();
    QLineEdit *sender = saltField(tag);
    if (!delegate() || !recipe.isDictionary() || !sender)
        return;
    const auto grams
        = [](const QString &text) { return BRWSaltWeightValueTransformer::convertForStorage(Value(text)); };
    const QString key = saltWeightKeys()[tag];
    const auto stored = BRWEditorFieldText::storedNumber(sender->text(), BRWTypedQuantity::kSalt, grams);
    if (BRWEditorFieldText::apply(recipe, key, stored, sender) != BRWEditorFieldText::Outcome::Changed) {
        updateCell();
        return;
    }
    reportChange(key);
}
