// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/BRWPrefPanes.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/BRWPrefController.h"
#include "shell/BRWTypedSpinBox.h"
#include "store/BRWCoreDataModel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QWidget>

#include <cmath>

namespace
{

// Pages read the units at each drawing; a reload lets the page on screen follow at once.
void unitsChanged()
{
    NotificationCenter::defaultCenter().post(CoreDataModelReloadNowNotification, nullptr);
}

} // namespace

QComboBox *BRWPrefPanes::choice(
    QFormLayout *form, const QString &label, const QString &key, const QStringList &entries)
{
    auto *box = new QComboBox;
    box->addItems(entries);
    box->setCurrentIndex(BRWDefaultsCatalogue::listIndex(key, int(entries.size())));
    QObject::connect(box, &QComboBox::activated, box, [key](int index) {
        UserDefaults &defaults = UserDefaults::standard();
        if (defaults.integer(key) == index && defaults.hasStoredValue(key))
            return;
        defaults.set(key, Value(index));
        defaults.synchronize();
        unitsChanged();
    });
    form->addRow(Localized_String(label), box);
    return box;
}

QDoubleSpinBox *BRWPrefPanes::number(QFormLayout *form, const QString &label, const QString &key,
    const BRWTypedQuantity::Figure &figure, int decimals)
{
    auto *field = new BRWTypedSpinBox(figure);
    field->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    field->setDecimals(decimals);
    field->setSingleStep(std::pow(10.0, -decimals));
    field->showValue(UserDefaults::standard().doubleValue(key));
    // What is entered is stored once, as typed; moving through the box stores nothing, so the
    // value shown rounded to the box's decimals never replaces the stored one.
    QObject::connect(field, &QDoubleSpinBox::editingFinished, field, [field, key] {
        const std::optional<double> entered = field->takeEntered();
        UserDefaults &defaults = UserDefaults::standard();
        if (!entered || defaults.doubleValue(key) == *entered)
            return;
        defaults.set(key, Value(*entered));
        defaults.synchronize();
        unitsChanged();
    });
    form->addRow(Localized_String(label), field);
    return field;
}

QWidget *BRWPrefPanes::makeUnitsPane()
{
    auto *pane = new QWidget;
    auto *form = new QFormLayout(pane);
    choice(form, QStringLiteral("Volumes and weights:"), BRWRecordKeys::UnitsDefault,
        BRWPrefController::unitSystem());
    choice(form, QStringLiteral("Temperature:"), QStringLiteral("TemperatureUnit"),
        BRWPrefController::temperatures());
    choice(form, QStringLiteral("Gravity:"), QStringLiteral("GravityUnits"), BRWPrefController::gravitys());
    choice(form, QStringLiteral("Colour:"), QStringLiteral("ColorUnit"), BRWPrefController::colors());
    choice(form, QStringLiteral("Colour formula:"), BRWRecordKeys::BeerColorFormulaDefault,
        BRWPrefController::colorFormulas());
    number(form, QStringLiteral("Hydrometer calibration (˚C):"),
        BRWRecordKeys::HydrometerCalibrationTempDefault, BRWTypedQuantity::kCelsius, 1);
    return pane;
}

QWidget *BRWPrefPanes::makeHopsPane()
{
    auto *pane = new QWidget;
    auto *form = new QFormLayout(pane);
    choice(form, QStringLiteral("Hop weights:"), QStringLiteral("HopUnits"), BRWPrefController::unitSystem());
    choice(form, QStringLiteral("Bitterness formula:"), BRWRecordKeys::HopFormulaDefault,
        BRWPrefController::hopFormulas());
    choice(
        form, QStringLiteral("New hop additions:"), QStringLiteral("HopForm"), BRWPrefController::hopForms());
    number(form, QStringLiteral("Bagged whole hops:"), BRWRecordKeys::BaggedHopAdjustmentDefault,
        BRWTypedQuantity::kHopFactor, 2);
    number(form, QStringLiteral("Loose pellets:"), BRWRecordKeys::PelletHopAdjustmentDefault,
        BRWTypedQuantity::kHopFactor, 2);
    number(form, QStringLiteral("Bagged pellets:"), BRWRecordKeys::BaggedPelletHopAdjustmentDefault,
        BRWTypedQuantity::kHopFactor, 2);
    number(form, QStringLiteral("Mash hops:"), BRWRecordKeys::MashHopAdjustmentDefault,
        BRWTypedQuantity::kHopFactor, 2);
    number(form, QStringLiteral("First wort hops:"), BRWRecordKeys::FirstWortHopAdjustmentDefault,
        BRWTypedQuantity::kHopFactor, 2);
    return pane;
}
