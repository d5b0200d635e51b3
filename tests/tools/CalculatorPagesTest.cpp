// SPDX-License-Identifier: GPL-3.0-or-later
#include "CalculatorTestSupport.h"

#include "tools/BRWAttenuationPaneController.h"
#include "tools/BRWCO2PaneController.h"
#include "tools/BRWColorPaneController.h"
#include "tools/BRWEvaporationPaneController.h"
#include "tools/BRWIBUPaneController.h"
#include "tools/BRWMashPaneController.h"
#include "tools/BRWNutritionController.h"
#include "tools/BRWRefractometerPaneController.h"
#include "tools/BRWSGPaneController.h"
#include "tools/BRWUnitsPaneController.h"

#include "platform/NumberText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <cmath>
#include <string>
#include <vector>

namespace
{

struct Expected {
    const char *key;
    double value;
    double tolerance;
};

struct PageCase {
    const char *name;
    const char *page; // the page's title
    std::vector<std::pair<const char *, const char *>> entries; // typed in this order
    std::vector<Expected> expected;
};

// The worked examples and edge cases of every calculator page, entered through its fields.
const std::vector<PageCase> &pageCases()
{
    static const std::vector<PageCase> cases = {
        { "wort Brix to gravity", "Refractometer", { { "a", "12" } }, { { "b", 1.0464, 0.0002 } } },
        { "final Brix and gravity to original gravity and alcohol", "Refractometer",
            { { "c", "6" }, { "d", "1.010" } },
            { { "g", 1.0463, 0.0003 }, { "e", 4.79, 0.02 }, { "f", 3.77, 0.02 } } },
        { "original gravity and current Brix to current gravity", "Refractometer",
            { { "l", "1.050" }, { "k", "6" } }, { { "m", 1.0075, 0.0003 } } },
        { "negative Brix and low gravity are clamped", "Refractometer", { { "a", "-2" }, { "d", "0.990" } },
            { { "a", 0, 0 }, { "d", 1.0, 0 }, { "b", 1.0, 1e-9 } } },
        { "emptied refractometer field keeps its value", "Refractometer", { { "a", "12" }, { "a", "" } },
            { { "a", 12, 0 } } },
        { "hydrometer reading at 30 C calibrated at 20 C", "SG Correction",
            { { "sgReading", "1.040" }, { "temperature", "30" }, { "correctionTemperature", "20" } },
            { { "correctedSG", 1.0426, 0.0002 } } },
        { "reading at the calibration temperature is unchanged", "SG Correction",
            { { "sgReading", "1.050" }, { "temperature", "17" }, { "correctionTemperature", "17" } },
            { { "correctedSG", 1.050, 1e-12 } } },
        { "equal gravities give no attenuation and no alcohol", "Attenuation",
            { { "startingSG", "1.050" }, { "finishingSG", "1.050" } },
            { { "apparentAttenuation", 0, 1e-9 }, { "realAttenuation", 0, 1e-9 }, { "abv", 0, 1e-9 } } },
        { "boil-off conserves gravity points", "Evaporation",
            { { "volumeBefore", "25000 ml" }, { "gravityBefore", "1.040" }, { "volumeAfter", "20000 ml" } },
            { { "gravityAfter", 1.050, 1e-6 } } },
        { "boil-off below 1 ml answers 1.0", "Evaporation",
            { { "volumeBefore", "25000 ml" }, { "gravityBefore", "1.040" }, { "volumeAfter", "0.5 ml" } },
            { { "gravityAfter", 1.0, 0 } } },
        { "an ounce at 10 percent is 10 HBU", "Bitterness", { { "weight", "28.35 g" }, { "alpha", "10" } },
            { { "hbu", 10, 1e-9 }, { "ibu", 0, 0 } } },
        { "Tinseth, loose whole hops", "Bitterness",
            { { "weight", "28.35 g" }, { "alpha", "10" }, { "time", "60" }, { "volume", "20000 ml" },
                { "gravity", "1.050" } },
            { { "ibu", 32.7, 0.1 } } },
        { "Tinseth, loose pellets", "Bitterness",
            { { "weight", "28.35 g" }, { "alpha", "10" }, { "time", "60" }, { "volume", "20000 ml" },
                { "gravity", "1.050" }, { "hopChoice", "2" } },
            { { "ibu", 36.0, 0.1 } } },
        { "16 SRM after reset", "Beer Color", {},
            { { "colorInSRM", 16, 0 }, { "colorInEBC", 31.52, 1e-9 } } },
        { "a negative SRM is refused", "Beer Color", { { "colorInSRM", "-3" } },
            { { "colorInSRM", 16, 0 }, { "colorInEBC", 31.52, 1e-9 } } },
        // Pressures from the Zahm & Nagel keg carbonation table: 2.5 volumes at 50 F, 17.6 psi.
        { "American Lager at 10 C after reset", "Carbonation", {},
            { { "volumesOfCO2", 2.5, 0 }, { "temperature", 10, 0 }, { "pressure", 17.6, 0.1 },
                { "kilopascals", 121.3, 0.7 }, { "sucroseGramsPerLitre", 5.26, 0.01 },
                { "sucroseOuncesPerGallon", 0.702, 0.001 }, { "dextroseGramsPerLitre", 6.05, 0.01 } } },
        { "Wheat Beer at 0 C", "Carbonation", { { "selectedBeerStyle", "16" }, { "temperature", "0" } },
            { { "volumesOfCO2", 3.75, 0 }, { "sucroseGramsPerLitre", 8.10, 0.01 } } },
        { "Bitter at 0 C needs no pressure and no sugar", "Carbonation",
            { { "selectedBeerStyle", "3" }, { "temperature", "0" } },
            { { "pressure", 0, 0 }, { "kilopascals", 0, 0 }, { "sucroseGramsPerLitre", 0, 0 },
                { "dmeOuncesPerGallon", 0, 0 } } },
        { "temperatures at the limits are refused", "Carbonation",
            { { "temperature", "40" }, { "temperature", "-4" } }, { { "temperature", 10, 0 } } },
        { "temperatures just inside the limits are taken", "Carbonation", { { "temperature", "39.9" } },
            { { "temperature", 39.9, 1e-5 } } },
        { "choosing a style replaces hand-typed volumes", "Carbonation",
            { { "volumesOfCO2", "3.1" }, { "selectedBeerStyle", "9" } }, { { "volumesOfCO2", 1.75, 0 } } },
        { "a pound in every weight unit", "Units", { { "lbs", "1" } },
            { { "g", 453.59, 0.001 }, { "kg", 0.45359, 1e-6 }, { "oz", 16.0, 0.001 } } },
        { "five US gallons in every volume unit", "Units", { { "usGals", "5" } },
            { { "ml", 18927.05, 0.01 }, { "l", 18.93, 0.005 }, { "usQts", 20.0, 0.001 },
                { "impPts", 33.3, 0.05 }, { "impGals", 4.16, 0.005 } } },
        { "212 F is 100 C", "Units", { { "f", "212" } }, { { "c", 100, 1e-4 } } },
        { "-40 C is -40 F", "Units", { { "c", "-40" } }, { { "f", -40, 1e-4 } } },
        { "12 Plato", "Units", { { "plato", "12" } }, { { "sg", 1.0484, 0.0001 } } },
        { "a gravity below 0.98 is ignored", "Units", { { "plato", "12" }, { "sg", "0.97" } },
            { { "sg", 1.0484, 0.0001 } } },
        { "260 Plato and beyond are ignored", "Units", { { "plato", "12" }, { "plato", "260" } },
            { { "sg", 1.0484, 0.0001 } } },
        { "an emptied field keeps its group", "Units", { { "kg", "3" }, { "kg", "" } },
            { { "g", 3000, 0 }, { "oz", 105.82, 0.01 } } },
        { "strike temperature", "Mash",
            { { "a", "5000 g" }, { "b", "1000 g" }, { "d", "15000 ml" }, { "c", "20" }, { "f", "66" } },
            { { "e", 73.97, 0.01 } } },
        { "strike temperature without liquor", "Mash", { { "a", "5000 g" }, { "f", "70" } },
            { { "e", 70, 0 } } },
        { "infusion and decoction for a 50 to 66 C step", "Mash",
            { { "a", "5000 g" }, { "b", "1000 g" }, { "d", "15000 ml" }, { "k", "50" }, { "n", "66" },
                { "p", "50" }, { "s", "66" } },
            { { "l", 8282, 1 }, { "q", 5632, 1 } } },
        { "decoction from the boil gives nothing", "Mash",
            { { "a", "5000 g" }, { "d", "15000 ml" }, { "p", "100" } }, { { "q", 0, 0 } } },
        { "infusion up to the boil gives nothing", "Mash",
            { { "a", "5000 g" }, { "d", "15000 ml" }, { "n", "100" } }, { { "l", 0, 0 } } },
        { "1.050 to 1.010 in a US 12 oz serving", "Nutrition",
            { { "startingSG", "1.050" }, { "finishingSG", "1.010" }, { "selectedServingSize", "1" } },
            { { "apparentAttenuation", 79.2, 0.1 }, { "realAttenuation", 64.9, 0.1 }, { "abw", 4.15, 0.02 },
                { "abv", 5.28, 0.02 }, { "units", 1.06, 0.01 }, { "calories", 163.7, 0.3 } } },
        { "the same beer in a UK pint by UK units", "Nutrition",
            { { "startingSG", "1.050" }, { "finishingSG", "1.010" }, { "selectedServingSize", "2" },
                { "selectedCountry", "1" } },
            { { "units", 3.00, 0.01 }, { "calories", 261.9, 0.5 } } },
        { "no extract and no alcohol clamps calories to 0", "Nutrition", {}, { { "calories", 0, 0 } } },
    };
    return cases;
}

} // namespace

class CalculatorPagesTest : public CalculatorWindowTest
{
protected:
    BRWCalculatorPane *paneFor(const QString &title)
    {
        const std::pair<const char *, BRWCalculatorPane *> panes[]
            = { { "Units", window->unitsPaneController }, { "Mash", window->mashPaneController },
                  { "Beer Color", window->colorPaneController }, { "Bitterness", window->IBUPaneController },
                  { "Carbonation", window->CO2PaneController },
                  { "Attenuation", window->attenuationPaneController },
                  { "SG Correction", window->SGPaneController },
                  { "Refractometer", window->refractometerPaneController },
                  { "Nutrition", window->nutritionPaneController },
                  { "Evaporation", window->evaporationPaneController } };
        for (const auto &[name, pane] : panes)
            if (title == QLatin1String(name))
                return pane;
        return nullptr;
    }
};

TEST_F(CalculatorPagesTest, EachPageComputesItsWorkedExamplesFromTypedFields)
{
    for (const PageCase &c : pageCases()) {
        SCOPED_TRACE(c.name);
        const QString title = QString::fromLatin1(c.page);
        window->displayController()->selectViewWithTitle(title);
        ASSERT_EQ(window->windowTitle(), title);
        QWidget *page = window->centralWidget();
        for (const auto &[key, text] : c.entries)
            enter(page, QString::fromLatin1(key), QString::fromLatin1(text));
        BRWCalculatorPane *pane = paneFor(title);
        for (const Expected &e : c.expected)
            EXPECT_NEAR(pane->value(QString::fromLatin1(e.key)), e.value, e.tolerance) << e.key;
    }
}

// Rows of the published Zahm & Nagel keg carbonation table (temperature in F, volumes of CO2,
// gauge pressure in psi), across its whole range of 32 to 80 F; and the page's top temperature,
// where water holds 0.53 volumes of CO2 at one atmosphere, so that Henry's law asks about
// 14.7 x (2.6 / 0.53 - 1) = 57 psi for 2.6 volumes: beer, holding a little less, lies near.
TEST_F(CalculatorPagesTest, CarbonationPressureFollowsThePublishedTable)
{
    struct Row {
        double fahrenheit;
        double volumes;
        double psi;
    };
    const Row rows[] { { 32, 2.0, 3.5 }, { 32, 2.5, 8.2 }, { 38, 2.4, 10.2 }, { 40, 2.6, 13.4 },
        { 50, 2.5, 17.6 }, { 60, 3.0, 30.2 }, { 70, 2.0, 20.8 }, { 80, 2.0, 25.9 }, { 80, 3.0, 43.7 } };
    window->showCarbonationCalculator();
    BRWCO2PaneController *pane = window->CO2PaneController;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.fahrenheit);
        pane->setTemperature((row.fahrenheit - 32) * 5 / 9);
        pane->setVolumesOfCO2(row.volumes);
        EXPECT_NEAR(pane->pressure(), row.psi, 0.15) << row.volumes;
    }
    pane->setTemperature(39.9);
    pane->setVolumesOfCO2(2.6);
    EXPECT_GT(pane->pressure(), 45);
    EXPECT_LT(pane->pressure(), 60);
}

// The temperature field shows only what it takes when typed back.
TEST_F(CalculatorPagesTest, CarbonationTemperatureShowsATextItTakes)
{
    window->showCarbonationCalculator();
    BRWCO2PaneController *pane = window->CO2PaneController;
    QWidget *page = window->centralWidget();
    enter(page, QStringLiteral("temperature"), QStringLiteral("12"));
    EXPECT_EQ(pane->temperatureTextField->text(), QStringLiteral("12 \u02DAC"));
    enter(page, QStringLiteral("temperature"), QStringLiteral("39.9"));
    EXPECT_EQ(pane->temperatureTextField->text(), QStringLiteral("39.9 \u02DAC"));
    UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(1));
    pane->setTemperature(39.9);
    const QString shown = pane->temperatureTextField->text();
    EXPECT_EQ(shown, QStringLiteral("103.8 \u02DAF"));
    // Typed over another value, so that the field reads it rather than keeping what it holds.
    pane->setTemperature(12);
    enter(page, QStringLiteral("temperature"), shown);
    EXPECT_NEAR(pane->temperature(), (103.8 - 32) * 5 / 9, 1e-4);
    pane->setTemperature(-3.9);
    EXPECT_EQ(pane->temperatureTextField->text(), QStringLiteral("25 \u02DAF"));
}

TEST_F(CalculatorPagesTest, FieldsThePaneFillsShowTheUsersUnitsAfterReset)
{
    window->showRefractometerCalculator();
    EXPECT_EQ(window->refractometerPaneController->dTextField->text(), QStringLiteral("1.000 SG"));
    EXPECT_EQ(window->refractometerPaneController->lTextField->text(), QStringLiteral("1.000 SG"));
    enter(window->centralWidget(), QStringLiteral("d"), QStringLiteral("0.990"));
    EXPECT_EQ(window->refractometerPaneController->dTextField->text(), QStringLiteral("1.000 SG"));

    window->showBitternessCalculator();
    EXPECT_EQ(window->IBUPaneController->gravityTextField->text(), QStringLiteral("1.000 SG"));
    // Results follow their keys: the IBU label shows the recalculated value.
    enter(window->centralWidget(), QStringLiteral("weight"), QStringLiteral("28.35 g"));
    enter(window->centralWidget(), QStringLiteral("alpha"), QStringLiteral("10"));
    EXPECT_EQ(
        window->centralWidget()->findChild<QLabel *>(QStringLiteral("hbu"))->text(), QStringLiteral("10.0"));
}

// Tab commits a field as Return does, even the only field of a page, and a refused entry gives way
// to the value the page kept.
TEST_F(CalculatorPagesTest, TabCommitsAndARefusedEntryShowsTheKeptValue)
{
    window->showColorCalculator();
    QWidget *page = window->centralWidget();
    auto *srm = page->findChild<QLineEdit *>(QStringLiteral("colorInSRM"));
    ASSERT_NE(srm, nullptr);
    srm->selectAll();
    for (const int key : { Qt::Key_4, Qt::Key_Tab }) {
        QKeyEvent press(
            QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_4 ? QStringLiteral("4") : QString());
        QApplication::sendEvent(srm, &press);
    }
    EXPECT_EQ(window->colorPaneController->colorInSRM(), 4.0);
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("colorInEBC"))->text(), QStringLiteral("7.88"));

    window->showUnitsCalculator();
    page = window->centralWidget();
    enter(page, QStringLiteral("plato"), QStringLiteral("12"));
    enter(page, QStringLiteral("sg"), QStringLiteral("0.97"));
    EXPECT_EQ(page->findChild<QLineEdit *>(QStringLiteral("sg"))->text(), QStringLiteral("1.0484"));
    EXPECT_EQ(page->findChild<QLineEdit *>(QStringLiteral("plato"))->text(), QStringLiteral("12.00"));
}

// The pages read what is typed as the editors do: text not read whole, a blank field and a value
// out of the quantity's range are refused and the page keeps its value; gravity written with
// either separator is the same gravity in both locales.
TEST_F(CalculatorPagesTest, ARefusedEntryKeepsTheValueInEveryLocale)
{
    const struct {
        const char *locale;
        const char *page;
        const char *key;
        const char *first; // taken
        const char *then;
        double value; // the pane's value afterwards
    } cases[] = {
        { "en_US", "Units", "g", "500", "abc", 500 },
        { "en_US", "Units", "g", "500", "1,500", 500 },
        { "de_DE", "Units", "g", "500", "1.500", 500 },
        { "en_US", "Units", "g", "500", "", 500 },
        { "de_DE", "Units", "g", "500", "5 kg 200 g", 500 },
        { "en_US", "Units", "g", "500", "-5", 500 },
        { "en_US", "Units", "sg", "1.040", "1.5", 1.040 },
        { "en_US", "Beer Color", "colorInSRM", "10", "-5", 10 },
        { "en_US", "Bitterness", "alpha", "5", "12 IBU 3", 5 },
        { "en_US", "Mash", "d", "15000 ml", "4.5 kg", 15000 },
        // 1000 thousandths of specific gravity are 1.000, as the editors read it.
        { "en_US", "Units", "sg", "1.040", "1e3", 1.0 },
        { "en_US", "Units", "sg", "1.040", "1,050", 1.050 },
        { "de_DE", "Units", "sg", "1,040", "1.060", 1.060 },
        { "en_US", "Attenuation", "startingSG", "1.040", "1,050", 1.050 },
        { "de_DE", "Attenuation", "startingSG", "1,040", "1.060", 1.060 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key + " " + c.then);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        DecimalPlaces::createFormatter();
        const QString title = QString::fromLatin1(c.page);
        window->displayController()->selectViewWithTitle(title);
        QWidget *page = window->centralWidget();
        const QString key = QString::fromLatin1(c.key);
        enter(page, key, QString::fromLatin1(c.first));
        const QString shown = page->findChild<QLineEdit *>(key)->text();
        enter(page, key, QString::fromUtf8(c.then));
        EXPECT_NEAR(paneFor(title)->value(key), c.value, 1e-5);
        if (std::fabs(c.value - NumberText::toDouble(QString::fromLatin1(c.first))) < 1e-9) {
            EXPECT_EQ(page->findChild<QLineEdit *>(key)->text(), shown) << "the kept value is shown";
        }
    }
}

// A field the pane fills shows a volume in a unit chosen by its size; a bare number typed over it
// is read in that unit, never in the unit a bare number of its size would choose elsewhere.
TEST_F(CalculatorPagesTest, ABareNumberIsReadInTheUnitTheFieldShows)
{
    const struct {
        const char *locale;
        int units; // 0 US, 2 metric
        const char *page;
        const char *key;
        const char *shownUnit; // what the field shows after reset
        const char *typed;
        double millilitres;
    } cases[] = {
        // 15.3125 US quarts of 946.35 ml (14195.25 + 295.734375), not 15.3125 gallons.
        { "en_US", 0, "Mash", "d", "qts", "15.3125", 14490.98 },
        // 25 ml, not 25 litres.
        { "de_DE", 2, "Evaporation", "volumeAfter", "ml", "25", 25 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        DecimalPlaces::createFormatter();
        UserDefaults::standard().set(QStringLiteral("Units"), Value(c.units));
        const QString title = QString::fromLatin1(c.page);
        window->displayController()->selectViewWithTitle(title);
        QWidget *page = window->centralWidget();
        const QString key = QString::fromLatin1(c.key);
        ASSERT_TRUE(page->findChild<QLineEdit *>(key)->text().endsWith(QString::fromLatin1(c.shownUnit)));
        enter(page, key, QString::fromLatin1(c.typed));
        EXPECT_NEAR(paneFor(title)->value(key), c.millilitres, 0.02);
    }
}

TEST_F(CalculatorPagesTest, HopFormulaIsReadAtResetOnly)
{
    UserDefaults::standard().set(QStringLiteral("HopFormula"), Value(2));
    window->showBitternessCalculator();
    EXPECT_EQ(window->IBUPaneController->formulaChoice(), 2);
    UserDefaults::standard().set(QStringLiteral("HopFormula"), Value(1));
    enter(window->centralWidget(), QStringLiteral("alpha"), QStringLiteral("5"));
    EXPECT_EQ(window->IBUPaneController->formulaChoice(), 2);
    window->displayController()->toolbarShowAll();
    window->showBitternessCalculator();
    EXPECT_EQ(window->IBUPaneController->formulaChoice(), 1);
    EXPECT_EQ(UserDefaults::standard().integer(QStringLiteral("HopFormula")), 1);
}

TEST_F(CalculatorPagesTest, ColourSetterIgnoresTheValueItHolds)
{
    BRWColorPaneController *pane = window->colorPaneController;
    QStringList changed;
    QObject::connect(
        pane, &BRWCalculatorPane::valueChanged, [&changed](const QString &key) { changed << key; });
    pane->setColorInSRM(16.0);
    EXPECT_TRUE(changed.isEmpty());
    pane->setColorInSRM(4.0);
    EXPECT_EQ(changed,
        (QStringList {
            QStringLiteral("colorInSRM"), QStringLiteral("colorInEBC"), QStringLiteral("beerColor") }));
    // EBC is an output: setting it moves nothing else.
    pane->setColorInEBC(50);
    EXPECT_EQ(pane->colorInSRM(), 4.0);
}

TEST_F(CalculatorPagesTest, UnitsGroupAnnouncesEveryKeyOnceBaseFirst)
{
    BRWUnitsPaneController *pane = window->unitsPaneController;
    QStringList changed;
    QObject::connect(
        pane, &BRWCalculatorPane::valueChanged, [&changed](const QString &key) { changed << key; });
    pane->setKg(2);
    EXPECT_EQ(changed,
        (QStringList {
            QStringLiteral("g"), QStringLiteral("kg"), QStringLiteral("oz"), QStringLiteral("lbs") }));
    EXPECT_FALSE(pane->triggeringKVO());
    changed.clear();
    pane->setSg(0.5f);
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(CalculatorPagesTest, MashSharedFieldsShowTheSameGristInEveryBox)
{
    window->showMashCalcsCalculator();
    BRWMashPaneController *pane = window->mashPaneController;
    pane->box2GristWeightTextField->setText(QStringLiteral("4000 g"));
    pane->box2GristWeightTextField->setModified(true);
    emit pane->box2GristWeightTextField->editingFinished();
    EXPECT_EQ(pane->a(), 4000.0f);
    EXPECT_EQ(pane->box1GristWeightTextField->text(), pane->box2GristWeightTextField->text());
    EXPECT_EQ(pane->box3GristWeightTextField->text(), pane->box2GristWeightTextField->text());
    EXPECT_FALSE(pane->box1GristWeightTextField->text().isEmpty());
}
