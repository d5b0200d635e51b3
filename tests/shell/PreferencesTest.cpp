// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences window: its panes, the choice lists written to the defaults, the typed or found
// altitude and the boiling point that follows from it.
#include "calculations/BRWLocation.h"
#include "calculations/DecimalPlaces.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/BRWPrefController.h"
#include "shell/BRWSoftwareUpdater.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

namespace
{

class Preferences : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = QLocale();
        QLocale::setDefault(QLocale::c());
        DecimalPlaces::createFormatter();
        UserDefaults::standard().resetForTesting();
        BRWDefaultsCatalogue::registerApplicationDefaults();
        UserDefaults::standard().set("Units", Value(2)); // metric, so the altitude shows in metres
        // No position source: the search cannot run on the test machine.
        window = std::make_unique<BRWPrefController>(new BRWLocation(nullptr, BRWLocation::Environment {}));
    }
    void TearDown() override
    {
        window.reset();
        UserDefaults::standard().resetForTesting();
        QLocale::setDefault(m_previous);
        DecimalPlaces::createFormatter();
    }
    double stored(const char *key) const
    {
        return UserDefaults::standard().doubleValue(QString::fromLatin1(key));
    }
    void type(const QString &text)
    {
        window->altitudeTextField()->setText(text);
        window->altitudeChanged();
    }

    std::unique_ptr<BRWPrefController> window;
    QLocale m_previous;
};

} // namespace

TEST_F(Preferences, TypedAltitudesSetTheBoilingPointAndTextWithoutANumberKeepsTheOldOne)
{
    // 1000 m: water boils at 96.73 °C; 3281 ft is 1000.05 m.
    const struct {
        const char *typed;
        double metres;
        double boiling;
        const char *shown;
    } cases[] = {
        { "1000", 1000.0, 96.73, "1000.0 m" }, { "0", 0.0, 100.0, "0.0 m" },
        { "3281 ft", 1000.05, 96.73, "1000.0 m" }, { "abc", 1000.05, 96.73, "1000.0 m" }, // kept
        { "m", 1000.05, 96.73, "1000.0 m" }, // kept
    };
    for (const auto &c : cases) {
        type(QString::fromLatin1(c.typed));
        EXPECT_NEAR(stored("Altitude"), c.metres, 0.01) << c.typed;
        EXPECT_NEAR(stored("Boiling Point"), c.boiling, 0.01) << c.typed;
        EXPECT_EQ(window->altitudeTextField()->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
    EXPECT_TRUE(UserDefaults::standard().object("Altitude").isString()) << "stored as text";
    EXPECT_TRUE(window->boilingPointTextField()->text().startsWith("Calculated Boiling Point: "));
}

// Text the one reader cannot read whole, in the brewer's locale, is refused: the stored altitude
// stays, never empty, and the field shows it again. 1000 ft is 304.8 m; -5 ft is -1.524 m.
TEST_F(Preferences, RefusedAltitudesKeepTheStoredOneInEveryLocale)
{
    UserDefaults::standard().set("Units", Value(0)); // feet
    const struct {
        const char *locale;
        const char *typed;
        double metres; // the figure stored after it
    } cases[] = {
        { "en_US", "1000", 304.8 },
        { "en_US", "1,500", 304.8 }, // a thousand and a half, or one and a half
        { "en_US", "1.5.5", 304.8 },
        { "en_US", "- 5", 304.8 },
        { "en_US", "5 kg", 304.8 },
        { "en_US", "99999 ft", 304.8 }, // higher than any summit
        { "en_US", "-5", -1.524 },
        { "en_US", "1e3", 304.8 },
        { "de_DE", "1000", 304.8 },
        { "de_DE", "1.500", 304.8 },
        { "de_DE", "1.5.5", 304.8 },
        { "de_DE", "1e3", 304.8 },
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        DecimalPlaces::createFormatter();
        type(QString::fromLatin1(c.typed));
        const Value altitude = UserDefaults::standard().object("Altitude");
        ASSERT_TRUE(altitude.isString() && !altitude.toString().isEmpty()) << c.typed << " in " << c.locale;
        EXPECT_NEAR(stored("Altitude"), c.metres, 0.01) << c.typed << " in " << c.locale;
        EXPECT_EQ(window->altitudeTextField()->text(),
            c.metres > 0 ? QStringLiteral("1000 ft") : QStringLiteral("-5 ft"))
            << c.typed << " in " << c.locale;
    }
}

TEST_F(Preferences, AFoundLocationStoresItsAltitudeAndAFailureLetsTheBrewerType)
{
    window->findLocation();
    // Nothing to search with: the search fails at once and the field is open for typing.
    EXPECT_TRUE(window->altitudeTextField()->isEnabled());
    EXPECT_EQ(window->altitudeTextField()->placeholderText(), "Type your altitude");
    NotificationCenter::defaultCenter().post(BRWLocationDidSucceed, nullptr,
        Value::dictionary({ { BRWFoundLocationKey, Value::dictionary({ { "altitude", 1000.0 } }) } }));
    EXPECT_NEAR(stored("Altitude"), 1000.0, 0.001);
    EXPECT_NEAR(stored("Boiling Point"), 96.73, 0.01);
    EXPECT_EQ(window->altitudeTextField()->text(), "1000.0 m");
    EXPECT_TRUE(window->altitudeTextField()->isEnabled());
}

TEST_F(Preferences, PanesAndChoicesWriteTheirDefaults)
{
    EXPECT_EQ(window->windowTitle(), "Preferences - General");
    window->changePane("Units");
    EXPECT_EQ(window->currentPane(), "Units");
    EXPECT_EQ(window->windowTitle(), "Preferences - Units");

    // The Units pane's first pop-up serves "Units": choosing "UK Imperial" stores 1.
    QComboBox *units = window->pane("Units")->findChild<QComboBox *>();
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(units->count(), 3);
    EXPECT_EQ(units->currentIndex(), 2);
    units->setCurrentIndex(1);
    EXPECT_EQ(UserDefaults::standard().integer("Units"), 2) << "setting a value is not a choice";
    emit units->activated(1);
    EXPECT_EQ(UserDefaults::standard().integer("Units"), 1);

    EXPECT_EQ(
        BRWPrefController::temperatures(), (QStringList { QStringLiteral("˚C"), QStringLiteral("˚F") }));
    EXPECT_EQ(BRWPrefController::hopFormulas().size(), 4);

#ifdef Q_OS_LINUX
    // Nothing checks for updates on Linux (the package manager brings them): no dead control.
    EXPECT_EQ(window->updateCheckbox(), nullptr);
    for (const QCheckBox *box : window->findChildren<QCheckBox *>())
        EXPECT_NE(box->text(), QStringLiteral("Check for updates automatically"));
#else
    // The update checkbox follows and sets the updater's setting.
    window->updateCheckbox()->click();
    EXPECT_EQ(BRWSoftwareUpdater::sharedUpdater().automaticallyChecksForUpdates(),
        window->updateCheckbox()->isChecked());
#endif
}

// A hop factor typed key by key with a unit of another kind is refused whole: the number typed on
// the way is not kept either.
TEST_F(Preferences, AFactorTypedWithAWeightIsRefusedWhole)
{
    window->changePane("Hops");
    window->show();
    const double before = stored("PelletHopAdjustment");
    // The pane's boxes in their order: bagged whole hops, loose pellets, ...
    QDoubleSpinBox *pellets = window->pane("Hops")->findChildren<QDoubleSpinBox *>().value(1);
    ASSERT_NE(pellets, nullptr);
    ASSERT_NEAR(pellets->value(), before, 0.005);
    pellets->setFocus();
    pellets->selectAll();
    QTest::keyClicks(pellets, QStringLiteral("1.2 kg"));
    emit pellets->editingFinished();
    EXPECT_NEAR(stored("PelletHopAdjustment"), before, 1e-6) << "1.2 not kept";
    pellets->selectAll();
    QTest::keyClicks(pellets, QStringLiteral("1.2 x"));
    QTest::keyClick(pellets, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(stored("PelletHopAdjustment"), 1.2);
}

// A number box shows its value with few decimals; what is typed is stored as typed, and moving
// through a box stores nothing, so the rounded value shown never replaces the stored one.
TEST_F(Preferences, NumberBoxesStoreWhatWasTypedAndNothingByLooking)
{
    UserDefaults::standard().set(QStringLiteral("HydrometerCalibrationTemp"), Value(15.56));
    window = std::make_unique<BRWPrefController>(new BRWLocation(nullptr, BRWLocation::Environment {}));
    window->changePane("Units");
    window->show();
    QApplication::setActiveWindow(window.get());
    QDoubleSpinBox *calibration = window->pane("Units")->findChild<QDoubleSpinBox *>();
    ASSERT_NE(calibration, nullptr);
    calibration->setFocus();
    QTest::keyClick(calibration, Qt::Key_Tab); // shown as 15.6
    EXPECT_DOUBLE_EQ(stored("HydrometerCalibrationTemp"), 15.56);

    window->changePane("Hops");
    QDoubleSpinBox *pellets = window->pane("Hops")->findChildren<QDoubleSpinBox *>().value(1);
    ASSERT_NE(pellets, nullptr);
    pellets->setFocus();
    pellets->selectAll();
    QTest::keyClicks(pellets, QStringLiteral("1.125"));
    QTest::keyClick(pellets, Qt::Key_Return); // shown as 1.13
    EXPECT_DOUBLE_EQ(stored("PelletHopAdjustment"), 1.125);
    QTest::keyClick(pellets, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(stored("PelletHopAdjustment"), 1.125) << "the shown 1.13 is not read back";
    pellets->setFocus();
    pellets->selectAll();
    QTest::keyClicks(pellets, QStringLiteral("0.6666"));
    QTest::keyClick(pellets, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(stored("PelletHopAdjustment"), 0.6666);
}
