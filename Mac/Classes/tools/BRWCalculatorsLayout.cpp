// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWCalculatorsLayout.h"

#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "kit/BRWBeerColorView.h"
#include "kit/TypedFields.h"
#include "tools/BRWAttenuationPaneController.h"
#include "tools/BRWCO2PaneController.h"
#include "tools/BRWCalculatorFormBuilder.h"
#include "tools/BRWColorPaneController.h"
#include "tools/BRWEvaporationPaneController.h"
#include "tools/BRWIBUPaneController.h"
#include "tools/BRWMashPaneController.h"
#include "tools/BRWNewCalculatorController.h"
#include "tools/BRWNutritionController.h"
#include "tools/BRWPitchingRatesController.h"
#include "tools/BRWRefractometerPaneController.h"
#include "tools/BRWSGPaneController.h"
#include "tools/BRWUnitsPaneController.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using B = BRWCalculatorFormBuilder;

namespace
{

// Looks a text up through Localized_String, with the C string read as UTF-8. Titles and page texts
// pass through here; labels given to B::row do not, because row() localizes them itself.
QString tr(const char *text)
{
    return Localized_String(QString::fromUtf8(text));
}

B::Writer gravityText()
{
    return [](double v) { return BRWGravityValueTransformer::convertForDisplay(Value(v)); };
}

B::Writer temperatureText()
{
    return [](double v) { return BRWTemperatureValueTransformer::convertForDisplay(Value(v)); };
}

B::Writer volumeText()
{
    return [](double v) { return BRWVolumeValueTransformer::convertForDisplay(Value(v)); };
}

// The number is shown as it stands and not multiplied by 100, so the pane must hold 75 and not
// 0.75 for "75.0 %".
B::Writer percentText()
{
    return [](double v) { return B::numberWriter(1)(v) + QStringLiteral(" %"); };
}

// The lambda keeps only the pointer to the unit and translates it at each call, so the unit has to
// be a string literal or something else that outlives the writer. With a point as decimal sign,
// suffixed(2, "psi") shows 12.5 as "12.50 psi".
B::Writer suffixed(int decimals, const char *unit)
{
    return [decimals, unit](double v) { return B::numberWriter(decimals)(v) + QLatin1Char(' ') + tr(unit); };
}

// The stretch takes up the spare height below the boxes and keeps them at the top. It has to come
// last: anything added to the column afterwards would end up below the gap.
QWidget *finish(QWidget *page, QVBoxLayout *column)
{
    column->addStretch(1);
    page->resize(page->sizeHint());
    return page;
}

QWidget *buttonsPage(BRWNewCalculatorController &c)
{
    QVBoxLayout *column = nullptr;
    QWidget *page
        = B::page(tr("Choose a calculator. The toolbar takes you back here or steps through them."), &column);
    auto *grid = new QGridLayout;
    // Title and slot stay together in one table, whose order is the order on screen. QT_TR_NOOP
    // only marks the text for translation and leaves it unchanged, so one literal can serve both
    // the translated caption and the fixed object name.
    const std::pair<const char *, void (BRWNewCalculatorController::*)()> buttons[] = {
        { QT_TR_NOOP("Units"), &BRWNewCalculatorController::showUnitsCalculator },
        { QT_TR_NOOP("Mash"), &BRWNewCalculatorController::showMashCalcsCalculator },
        { QT_TR_NOOP("Beer Color"), &BRWNewCalculatorController::showColorCalculator },
        { QT_TR_NOOP("Bitterness"), &BRWNewCalculatorController::showBitternessCalculator },
        { QT_TR_NOOP("Carbonation"), &BRWNewCalculatorController::showCarbonationCalculator },
        { QT_TR_NOOP("Attenuation"), &BRWNewCalculatorController::showAttenuationCalculator },
        { QT_TR_NOOP("SG Correction"), &BRWNewCalculatorController::showSGCalculator },
        { QT_TR_NOOP("Refractometer"), &BRWNewCalculatorController::showRefractometerCalculator },
        { QT_TR_NOOP("Pitching Rates"), &BRWNewCalculatorController::showPitchingRatesCalculator },
        { QT_TR_NOOP("Nutrition"), &BRWNewCalculatorController::showNutritionCalculator },
        { QT_TR_NOOP("Evaporation"), &BRWNewCalculatorController::showEvaporationCalculator },
    };
    int index = 0;
    for (const auto &[title, action] : buttons) {
        auto *button = new QPushButton(tr(title));
        button->setObjectName(QString::fromLatin1(title));
        button->setMinimumSize(140, 40);
        QObject::connect(button, &QPushButton::clicked, &c, action);
        // Three to a row, filled from the left: index 7 lands in row 2, column 1, and the last
        // one, index 10, in row 3, column 1. Another table entry needs no change here.
        grid->addWidget(button, index / 3, index % 3);
        ++index;
    }
    column->addLayout(grid);
    return finish(page, column);
}

// No conversion is done here. Each unit has a key of its own, and a field changes with its
// neighbours because it follows the valueChanged signal of its key.
QWidget *unitsPage(BRWUnitsPaneController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = B::page(tr("Type a quantity in any field; the others of its group follow."), &column);
    // Each field in its own unit, with that unit's words only, in the range the editors take for
    // its quantity.
    using Q = BRWTypedQuantity;
    const auto field = [pane](const char *key, int decimals, const Q::Figure &figure) {
        return B::boundField(
            pane, QString::fromLatin1(key), B::numberReader(figure), B::numberWriter(decimals));
    };
    // Moves a range from the base unit into the field's unit, so that the fields of a group refuse
    // the same real amounts. With the factor 1 / 1000.0 a limit of 5000 g becomes 5 kg.
    const auto scaled = [](Q::Range range, double factor) {
        return Q::Range { range.minimum * factor, range.maximum * factor };
    };
    QFormLayout *weight = B::box(column, tr("Weight"));
    B::row(weight, "Grams", field("g", 2, { Q::kWeight, { "g" }, false }));
    B::row(weight, "Kilograms", field("kg", 5, { scaled(Q::kWeight, 1 / 1000.0), { "kg" }, false }));
    B::row(weight, "Ounces", field("oz", 3, { scaled(Q::kWeight, 1 / 28.35), { "oz" }, false }));
    B::row(weight, "Pounds", field("lbs", 5, { scaled(Q::kWeight, 1 / 453.59), { "lb", "lbs" }, false }));
    QFormLayout *volume = B::box(column, tr("Volume"));
    // kVolume is in millilitres, so this field takes it unscaled, and each factor below is one
    // over the millilitres in its unit.
    B::row(volume, "Millilitres", field("ml", 1, { Q::kVolume, { "ml" }, false }));
    B::row(volume, "Litres",
        field("l", 3, { scaled(Q::kVolume, 1 / 1000.0), { "l", "litres", "liters" }, false }));
    B::row(
        volume, "US Quarts", field("usQts", 3, { scaled(Q::kVolume, 1 / 946.35), { "qt", "qts" }, false }));
    B::row(volume, "US Gallons",
        field(
            "usGals", 3, { scaled(Q::kVolume, 1 / 3785.41), { "gal", "gals", "us gal", "us gals" }, false }));
    B::row(volume, "Imperial Pints",
        field("impPts", 3, { scaled(Q::kVolume, 1 / 568.26), { "pt", "pts", "pint", "pints" }, false }));
    // A bare "gal" is left out, because the US field above takes it as its own word; here the
    // gallon has to be marked as UK or imperial.
    B::row(volume, "Imperial Gallons",
        field("impGals", 3,
            { scaled(Q::kVolume, 1 / 4546.09), { "uk gal", "uk gals", "imp gal", "imp gals" }, false }));
    QFormLayout *temperature = B::box(column, tr("Temperature"));
    B::row(temperature, "Celsius", field("c", 1, Q::kCelsius));
    // The scale has an offset as well as a factor, so scaled() cannot be used: each limit goes
    // through C * 9 / 5 + 32, which would turn 100 into 212. Two look-alike signs are accepted
    // before the f, the ring above and the degree sign.
    B::row(temperature, "Fahrenheit",
        field("f", 1,
            { { Q::kTemperature.minimum * 9 / 5 + 32, Q::kTemperature.maximum * 9 / 5 + 32 },
                { "f", "\u02DAf", "\u00B0f" }, false }));
    QFormLayout *gravity = B::box(column, tr("Gravity"));
    B::row(gravity, "Specific Gravity",
        B::boundField(pane, QStringLiteral("sg"), B::specificGravityReader(), B::numberWriter(4)));
    // Degrees Plato of the same gravities: 260 - 260 / SG.
    B::row(gravity, "Plato",
        field("plato", 2,
            { { 260 - 260 / Q::kGravity.minimum, 260 - 260 / Q::kGravity.maximum },
                { "p", "\u00B0p", "plato" }, false }));
    return finish(page, column);
}

// The first three rows of all three boxes are bound to the same keys a, b and d, so a grist weight
// typed in one box is the number used by the others. The pane still needs an outlet for each copy,
// because it fills these fields itself.
QWidget *mashPage(BRWMashPaneController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = B::page(tr("Grain, tun and liquor are shared by the three calculators."), &column);
    // Two boxes a row, so that the page fits a small screen (three side by side were wider than
    // a 1280-pixel screen has room for beside the window's place).
    auto *grid = new QGridLayout;
    column->addLayout(grid);
    int boxes = 0;
    const auto box = [grid, &boxes](const char *title) {
        QVBoxLayout *inner = new QVBoxLayout;
        // Boxes 0 and 1 fill the first row and box 2 starts the second. The top alignment keeps a
        // short box level with a taller neighbour.
        grid->addLayout(inner, boxes / 2, boxes % 2, Qt::AlignTop);
        ++boxes;
        return B::box(inner, tr(title));
    };
    const auto weight = [pane](const char *key) {
        return B::filledField(pane, QString::fromLatin1(key), B::weightReader());
    };
    const auto volume = [pane](const char *key) {
        return B::filledField(pane, QString::fromLatin1(key), B::volumeReader());
    };
    const auto temperature = [pane](const char *key) {
        return B::filledField(pane, QString::fromLatin1(key), B::temperatureReader());
    };
    // Adds the rows common to the boxes and puts each new field in the outlet passed in. The
    // outlets come by reference, so it is the pane's own members that are set; as QPointers they
    // turn null if a field is destroyed.
    const auto shared = [&](QFormLayout *form, QPointer<QLineEdit> &grist, QPointer<QLineEdit> &tun,
                            QPointer<QLineEdit> &liquor) {
        // The assignment gives back the outlet, which converts to the plain pointer row() takes,
        // so one line both stores and places the field.
        B::row(form, "Grist Weight", grist = weight("a"));
        B::row(form, "Tun Thermal Mass", tun = weight("b"));
        B::row(form, "Liquor Volume", liquor = volume("d"));
    };
    QFormLayout *strike = box("Strike Temperature");
    shared(strike, pane->box1GristWeightTextField, pane->box1TunTMTextField, pane->box1LiquorVolumeTextField);
    B::row(strike, "Room Temperature", pane->roomTempTextField = temperature("c"));
    B::row(strike, "Mash Temperature", pane->box1MashTempTextField = temperature("f"));
    B::row(strike, "Strike Temperature", B::result(pane, QStringLiteral("e"), temperatureText()));
    QFormLayout *infusion = box("Infusion");
    shared(
        infusion, pane->box2GristWeightTextField, pane->box2TunTMTextField, pane->box2LiquorVolumeTextField);
    // This mash temperature has its own key, k, apart from f in the strike box and p in the
    // decoction box, so the three may differ.
    B::row(infusion, "Mash Temperature", pane->box2MashTempTextField = temperature("k"));
    B::row(infusion, "Target Temperature", pane->box2TargetTempTextField = temperature("n"));
    B::row(infusion, "Boiling Water", B::result(pane, QStringLiteral("l"), volumeText()));
    QFormLayout *decoction = box("Decoction");
    shared(
        decoction, pane->box3GristWeightTextField, pane->box3TunTMTextField, pane->box3LiquorVolumeTextField);
    B::row(decoction, "Mash Temperature", pane->box3MashTempTextField = temperature("p"));
    B::row(decoction, "Target Temperature", pane->box3TargetTempTextField = temperature("s"));
    B::row(decoction, "Mash to Boil", B::result(pane, QStringLiteral("q"), volumeText()));
    return finish(page, column);
}

QWidget *colorPage(BRWColorPaneController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = B::page(tr("The colour of a beer in SRM, in EBC and as it looks."), &column);
    QFormLayout *form = B::box(column, tr("Beer Color"));
    B::row(form, "SRM",
        B::boundField(
            pane, QStringLiteral("colorInSRM"), B::numberReader(BRWTypedQuantity::kSRM), B::numberWriter(1)));
    B::row(form, "EBC", B::result(pane, QStringLiteral("colorInEBC"), B::numberWriter(2)));
    auto *swatch = new BRWBeerColorView;
    swatch->setObjectName(QStringLiteral("beerColor"));
    swatch->setMinimumSize(120, 60);
    // The pane keeps no accessor for beerColor, so the builder's number bindings cannot carry it
    // and the swatch is connected by hand. The key is only a notice: the colour is taken from
    // colorInSRM(), which the pane has stored before it sends the signal. Until a first signal
    // comes, the swatch is given no colour.
    QObject::connect(pane, &BRWCalculatorPane::valueChanged, swatch, [swatch, pane](const QString &key) {
        if (key == QLatin1String("beerColor"))
            swatch->setBeerColor(pane->colorInSRM());
    });
    B::row(form, "Color", swatch);
    return finish(page, column);
}

QWidget *bitternessPage(BRWIBUPaneController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = B::page(tr("The bitterness of one hop addition."), &column);
    QFormLayout *form = B::box(column, tr("Hop Addition"));
    B::row(form, "Weight",
        pane->weightTextField = B::filledField(pane, QStringLiteral("weight"), B::hopWeightReader()));
    // The key holds the chosen index, so the order of hopAdditions() is part of its meaning; the
    // same goes for hopFormulas() below.
    B::row(form, "Form", B::choice(pane, QStringLiteral("hopChoice"), pane->hopAdditions()));
    B::row(form, "Alpha Acid (%)",
        B::boundField(
            pane, QStringLiteral("alpha"), B::numberReader(BRWTypedQuantity::kAlpha), B::numberWriter(1)));
    B::row(form, "Boil Time (min)",
        B::boundField(
            pane, QStringLiteral("time"), B::numberReader(BRWTypedQuantity::kMinutes), B::numberWriter(0)));
    B::row(form, "Final Volume",
        pane->volumeTextField = B::filledField(pane, QStringLiteral("volume"), B::volumeReader()));
    B::row(form, "Gravity",
        pane->gravityTextField = B::filledField(pane, QStringLiteral("gravity"), B::gravityReader()));
    B::row(form, "Formula", B::choice(pane, QStringLiteral("formulaChoice"), pane->hopFormulas()));
    QFormLayout *results = B::box(column, tr("Bitterness"));
    B::row(results, "IBU", B::result(pane, QStringLiteral("ibu"), B::numberWriter(1)));
    B::row(results, "HBU", B::result(pane, QStringLiteral("hbu"), B::numberWriter(1)));
    return finish(page, column);
}

QWidget *carbonationPage(BRWCO2PaneController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = B::page(tr("Keg pressure and priming sugar for the carbonation wanted."), &column);
    QFormLayout *form = B::box(column, tr("Beer"));
    B::row(form, "Style", B::choice(pane, QStringLiteral("selectedBeerStyle"), pane->beerStyles()));
    B::row(form, "Volumes of CO2",
        B::boundField(pane, QStringLiteral("volumesOfCO2"), B::numberReader(BRWTypedQuantity::kCarbonation),
            B::numberWriter(2)));
    B::row(form, "Temperature",
        pane->temperatureTextField
        = B::filledField(pane, QStringLiteral("temperature"), B::temperatureReader()));
    QFormLayout *keg = B::box(column, tr("Forced Carbonation"));
    // This row and the next have the same label and differ in key and unit, so the suffix is what
    // tells them apart.
    B::row(keg, "Pressure", B::result(pane, QStringLiteral("pressure"), suffixed(2, "psi")));
    B::row(keg, "Pressure", B::result(pane, QStringLiteral("kilopascals"), suffixed(2, "kPa")));
    QFormLayout *priming = B::box(column, tr("Priming Sugar"));
    // Each sugar's two keys are put together from its stem: "dextrose" gives dextroseGramsPerLitre
    // and dextroseOuncesPerGallon. The stems must match the keys the pane registers, for an
    // unknown key raises no error and reads as 0.0.
    for (const auto &[label, key] :
        { std::pair { "Table Sugar", "sucrose" }, std::pair { "Corn Sugar", "dextrose" },
            std::pair { "Honey", "honey" }, std::pair { "Dry Malt Extract", "dme" } }) {
        // A form row takes one field widget, so both amounts go into a container, whose margins
        // are set to zero to line them up with the other rows.
        auto *pair = new QWidget;
        auto *line = new QHBoxLayout(pair);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(
            B::result(pane, QString::fromLatin1(key) + QStringLiteral("GramsPerLitre"), suffixed(2, "g/l")));
        line->addWidget(B::result(
            pane, QString::fromLatin1(key) + QStringLiteral("OuncesPerGallon"), suffixed(3, "oz/US gal")));
        B::row(priming, label, pair);
    }
    return finish(page, column);
}

QWidget *attenuationPage(BRWAttenuationPaneController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page
        = B::page(tr("Attenuation and alcohol from the starting and finishing gravities."), &column);
    QFormLayout *form = B::box(column, tr("Gravities"));
    B::row(form, "Starting Gravity",
        pane->startingSGTextField = B::filledField(pane, QStringLiteral("startingSG"), B::gravityReader()));
    B::row(form, "Finishing Gravity",
        pane->finishingSGTextField = B::filledField(pane, QStringLiteral("finishingSG"), B::gravityReader()));
    QFormLayout *results = B::box(column, tr("Results"));
    B::row(results, "Apparent Attenuation",
        B::result(pane, QStringLiteral("apparentAttenuation"), percentText()));
    B::row(results, "Real Attenuation", B::result(pane, QStringLiteral("realAttenuation"), percentText()));
    B::row(results, "ABW", B::result(pane, QStringLiteral("abw"), percentText()));
    B::row(results, "ABV", B::result(pane, QStringLiteral("abv"), percentText()));
    return finish(page, column);
}

// Sample and calibration temperature share a reader but have separate keys and outlets, so either
// can change without the other.
QWidget *sgPage(BRWSGPaneController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page
        = B::page(tr("A hydrometer reading corrected for the temperature of the sample. The calibration "
                     "temperature is kept for new batches."),
            &column);
    QFormLayout *form = B::box(column, tr("Hydrometer"));
    B::row(form, "Reading",
        pane->sgReadingTextField = B::filledField(pane, QStringLiteral("sgReading"), B::gravityReader()));
    B::row(form, "Sample Temperature",
        pane->temperatureTextField
        = B::filledField(pane, QStringLiteral("temperature"), B::temperatureReader()));
    B::row(form, "Calibration Temperature",
        pane->correctionTemperatureTextField
        = B::filledField(pane, QStringLiteral("correctionTemperature"), B::temperatureReader()));
    B::row(form, "Corrected Gravity", B::result(pane, QStringLiteral("correctedSG"), gravityText()));
    return finish(page, column);
}

// Brix readings are plain numbers bound both ways; the two typed gravities are filled by the pane
// and so have outlets, named after their keys d and l.
QWidget *refractometerPage(BRWRefractometerPaneController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = B::page(tr("Refractometer readings in Brix, before and during fermentation."), &column);
    const auto brix = [pane](const char *key) {
        return B::boundField(
            pane, QString::fromLatin1(key), B::numberReader(BRWTypedQuantity::kBrix), B::numberWriter(1));
    };
    QFormLayout *wort = B::box(column, tr("Unfermented Wort"));
    B::row(wort, "Brix", brix("a"));
    B::row(wort, "Gravity", B::result(pane, QStringLiteral("b"), gravityText()));
    // Here the final gravity is typed and the original gravity is worked out, the reverse of the
    // next box, where the original is typed and the current one is the result.
    QFormLayout *finished = B::box(column, tr("Finished Beer"));
    B::row(finished, "Final Brix", brix("c"));
    B::row(finished, "Final Gravity",
        pane->dTextField = B::filledField(pane, QStringLiteral("d"), B::gravityReader()));
    B::row(finished, "Original Gravity", B::result(pane, QStringLiteral("g"), gravityText()));
    B::row(finished, "ABV", B::result(pane, QStringLiteral("e"), percentText()));
    B::row(finished, "ABW", B::result(pane, QStringLiteral("f"), percentText()));
    QFormLayout *fermenting = B::box(column, tr("Fermenting Beer"));
    B::row(fermenting, "Original Gravity",
        pane->lTextField = B::filledField(pane, QStringLiteral("l"), B::gravityReader()));
    B::row(fermenting, "Current Brix", brix("k"));
    B::row(fermenting, "Current Gravity", B::result(pane, QStringLiteral("m"), gravityText()));
    return finish(page, column);
}

// Some captions on this page belong to the pane: it is handed the title labels as well as the
// fields. Those rows use addRow directly, because row() makes its label from a fixed text and
// gives no access to it.
QWidget *pitchingPage(BRWPitchingRatesController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = B::page(tr("How much yeast the batch needs."), &column);
    QFormLayout *form = B::box(column, tr("Wort and Yeast"));
    B::row(form, "Gravity",
        pane->beerGravityTextField = B::filledField(pane, QStringLiteral("beerGravity"), B::gravityReader()));
    B::row(form, "Volume",
        pane->beerVolumeTextField = B::filledField(pane, QStringLiteral("beerVolume"), B::volumeReader()));
    // The stored value is the position in the list, 0 for ale and 1 for lager. The entries stand
    // for those numbers, so they cannot be reordered here alone.
    B::row(form, "Pitching Rate",
        B::choice(pane, QStringLiteral("beerStyleIndex"),
            { tr("Ale (0.75 million cells/ml/°P)"), tr("Lager (1.5 million cells/ml/°P)") }));
    B::row(form, "Yeast",
        B::choice(pane, QStringLiteral("yeastTypeIndex"),
            { tr("Liquid (vials)"), tr("Liquid (packs)"), tr("Dry"), tr("Slurry") }));
    // Keyed values are doubles, so a date cannot use the builder's fields and is wired by hand.
    auto *dateField = new QLineEdit;
    dateField->setObjectName(QStringLiteral("dateMade"));
    TypedFields::onTyped(dateField, pane, [dateField, pane](const QString &text) {
        // A date that cannot be read, or one still to come (no yeast is made in the future), is
        // refused as a typed number is: a beep, and the date kept shows again.
        const QString typed = text.trimmed();
        // This reading serves only to test the text; the stored value comes from the transformer's
        // own conversion of the same trimmed text.
        const QDate day = QLocale().toDate(typed, BRWDateValueTransformer::dateFormat());
        // An invalid QDate sorts before every valid one, so the upper limit alone would let
        // unreadable text through, and isValid() has to be asked as well. Today's date is still
        // accepted.
        if (day.isValid() && day <= QDate::currentDate()) {
            pane->setDateMade(BRWDateValueTransformer::convertForStorage(Value(typed)).toDateTime());
            return;
        }
        TypedFields::refuse();
        // The pane has not been changed at this point, so its dateText() is still the last
        // accepted date and replaces the refused entry.
        TypedFields::show(dateField, pane->dateText());
    });
    pane->dateTextField = dateField;
    pane->dateTitleTextField = new QLabel;
    form->addRow(pane->dateTitleTextField, dateField);
    pane->aerationMethodTitleTextField = new QLabel(tr("Aeration") + QLatin1Char(':'));
    pane->aerationMethodPopUpButton = B::choice(
        pane, QStringLiteral("aerationMethodIndex"), { tr("Stir Plate"), tr("Shaken"), tr("None") });
    form->addRow(pane->aerationMethodTitleTextField, pane->aerationMethodPopUpButton);
    QFormLayout *results = B::box(column, tr("Yeast Needed"));
    B::row(results, "Viability", B::result(pane, QStringLiteral("viability"), percentText()));
    // These titles and values start empty and have no key bound to them, so the pane must fill
    // them through the outlets.
    pane->field1TitleTextField = new QLabel;
    pane->field1TextField = new QLabel;
    pane->field2TitleTextField = new QLabel;
    pane->field2TextField = new QLabel;
    results->addRow(pane->field1TitleTextField, pane->field1TextField);
    results->addRow(pane->field2TitleTextField, pane->field2TextField);
    return finish(page, column);
}

// Several keys have the same names as on the attenuation page, but every pane has its own table of
// keys, so the two pages do not share their numbers.
QWidget *nutritionPage(BRWNutritionController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = B::page(tr("Calories and standard drinks in a serving."), &column);
    QFormLayout *form = B::box(column, tr("Beer"));
    B::row(form, "Starting Gravity",
        pane->startingSGTextField = B::filledField(pane, QStringLiteral("startingSG"), B::gravityReader()));
    B::row(form, "Finishing Gravity",
        pane->finishingSGTextField = B::filledField(pane, QStringLiteral("finishingSG"), B::gravityReader()));
    B::row(form, "Serving", B::choice(pane, QStringLiteral("selectedServingSize"), pane->servingSizesText()));
    B::row(form, "Country", B::choice(pane, QStringLiteral("selectedCountry"), pane->countries()));
    QFormLayout *results = B::box(column, tr("Results"));
    B::row(results, "Apparent Attenuation",
        B::result(pane, QStringLiteral("apparentAttenuation"), percentText()));
    B::row(results, "Real Attenuation", B::result(pane, QStringLiteral("realAttenuation"), percentText()));
    B::row(results, "ABW", B::result(pane, QStringLiteral("abw"), percentText()));
    B::row(results, "ABV", B::result(pane, QStringLiteral("abv"), percentText()));
    B::row(results, "Units", B::result(pane, QStringLiteral("units"), B::numberWriter(2)));
    B::row(results, "Calories", B::result(pane, QStringLiteral("calories"), suffixed(0, "kcal")));
    return finish(page, column);
}

// Each reader checks the range of its own field alone; how the volume after compares with the
// volume before is not looked at here.
QWidget *evaporationPage(BRWEvaporationPaneController *pane)
{
    QVBoxLayout *column = nullptr;
    QWidget *page = B::page(tr("The gravity after the boil from the volumes before and after it."), &column);
    QFormLayout *form = B::box(column, tr("Boil"));
    B::row(form, "Volume Before",
        pane->volumeBeforeTextField
        = B::filledField(pane, QStringLiteral("volumeBefore"), B::volumeReader()));
    B::row(form, "Gravity Before",
        pane->gravityBeforeTextField
        = B::filledField(pane, QStringLiteral("gravityBefore"), B::gravityReader()));
    B::row(form, "Volume After",
        pane->volumeAfterTextField = B::filledField(pane, QStringLiteral("volumeAfter"), B::volumeReader()));
    B::row(form, "Gravity After", B::result(pane, QStringLiteral("gravityAfter"), gravityText()));
    return finish(page, column);
}
} // namespace

// The panes are all made before the first page, because a page builder binds its controls to the
// pane and sets the pane's outlets while it runs. It is meant to run once for a controller: a
// second call would replace every pointer while the first panes lived on as children of the
// controller.
void BRWCalculatorsLayout::load(BRWNewCalculatorController &c)
{
    // Passing &c as the parent ties the panes' lives to the controller, so they need no delete.
    c.IBUPaneController = new BRWIBUPaneController(&c);
    c.SGPaneController = new BRWSGPaneController(&c);
    c.attenuationPaneController = new BRWAttenuationPaneController(&c);
    c.CO2PaneController = new BRWCO2PaneController(&c);
    c.colorPaneController = new BRWColorPaneController(&c);
    c.unitsPaneController = new BRWUnitsPaneController(&c);
    c.mashPaneController = new BRWMashPaneController(&c);
    c.refractometerPaneController = new BRWRefractometerPaneController(&c);
    c.pitchingRatesPaneController = new BRWPitchingRatesController(&c);
    c.nutritionPaneController = new BRWNutritionController(&c);
    c.evaporationPaneController = new BRWEvaporationPaneController(&c);

    c.buttonsView = buttonsPage(c);
    c.unitsView = unitsPage(c.unitsPaneController);
    c.mashCalcsView = mashPage(c.mashPaneController);
    c.colorView = colorPage(c.colorPaneController);
    c.bitternessView = bitternessPage(c.IBUPaneController);
    c.carbonationView = carbonationPage(c.CO2PaneController);
    c.attenuationView = attenuationPage(c.attenuationPaneController);
    c.SGView = sgPage(c.SGPaneController);
    c.refractometerView = refractometerPage(c.refractometerPaneController);
    c.pitchingRatesView = pitchingPage(c.pitchingRatesPaneController);
    c.nutritionView = nutritionPage(c.nutritionPaneController);
    c.evaporationView = evaporationPage(c.evaporationPaneController);
}
