// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWBusyController.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "kit/WindowAdditions.h"
#include "kit/Workspace.h"
#include "platform/AlertService.h"
#include "platform/UserDefaults.h"
#include "shell/BRWMailer.h"
#include "shell/BRWSoftwareUpdater.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace
{

// Checks the key list with its order, the registered values, and how registering again treats the
// repository identity. Adding, removing or moving a default means changing `expected` too.
TEST(DefaultsCatalogue, RegistersTheTwentyThreeDefaultsInOrder)
{
    const QStringList expected = { "Units", "HopUnits", "GravityUnits", "TemperatureUnit", "ColorUnit",
        "HopFormula", "HopForm", "BaggedHopAdjustment", "PelletHopAdjustment", "BaggedPelletHopAdjustment",
        "MashTunThermalMass", "GrainRatio", "HydrometerCalibrationTemp", "NutritionCountry",
        "NutritionServingSize", "StarterMethod", "Altitude", "Boiling Point", "MashHopAdjustment",
        "FirstWortHopAdjustment", "BeerColorFormula", "PreferredSpargeMethod", "RepositoryIdentity" };
    EXPECT_EQ(BRWDefaultsCatalogue::registeredKeys(), expected);

    UserDefaults::standard().resetForTesting();
    BRWDefaultsCatalogue::registerApplicationDefaults();
    UserDefaults &defaults = UserDefaults::standard();
    const std::pair<const char *, double> numbers[] = { { "TemperatureUnit", 1 }, { "Units", 0 },
        { "BaggedHopAdjustment", 0.9 }, { "PelletHopAdjustment", 1.1 }, { "BaggedPelletHopAdjustment", 1.0 },
        { "MashTunThermalMass", 1000 }, { "GrainRatio", 2.5 }, { "HydrometerCalibrationTemp", 20 },
        { "Altitude", 0 }, { "Boiling Point", 100 }, { "MashHopAdjustment", 0.7 },
        { "FirstWortHopAdjustment", 1.0 }, { "BeerColorFormula", 0 } };
    for (const auto &[key, value] : numbers)
        EXPECT_NEAR(defaults.doubleValue(QString::fromUtf8(key)), value, 1e-6) << key;
    EXPECT_EQ(defaults.string(QStringLiteral("PreferredSpargeMethod")), QStringLiteral("Fly Sparge"));
    // Reading a key gives its registered value even when nothing is stored, so a successful read
    // doesn't prove that the user chose it. `hasStoredValue` tells the two apart.
    EXPECT_FALSE(defaults.hasStoredValue(QStringLiteral("Units"))) << "registered, not stored";

    const QString identity = defaults.string(QStringLiteral("RepositoryIdentity"));
    // The identity has the UUID layout of 8-4-4-4-12 hexadecimal digits, in capitals only.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(identity)
                    .hasMatch());
    // Registering a second time plays the part of another launch. While nothing is stored, the
    // identity changes each time; once one is stored, it hides whatever is registered.
    BRWDefaultsCatalogue::registerApplicationDefaults();
    EXPECT_NE(defaults.string(QStringLiteral("RepositoryIdentity")), identity) << "new at every launch";
    defaults.set(QStringLiteral("RepositoryIdentity"), Value(QStringLiteral("FROM-PEER")));
    BRWDefaultsCatalogue::registerApplicationDefaults();
    EXPECT_EQ(defaults.string(QStringLiteral("RepositoryIdentity")), QStringLiteral("FROM-PEER"))
        << "a stored one stays";
}

// The second argument of `listIndex` is the number of entries, so 4 allows 0 to 3. Anything else
// reads as 0 and is not clamped to the nearest end: 4 gives 0, not 3.
TEST(DefaultsCatalogue, ListIndexesOutOfRangeReadAsTheFirstEntry)
{
    UserDefaults::standard().resetForTesting();
    BRWDefaultsCatalogue::registerApplicationDefaults();
    // A numeric string such as "2" still counts as an index, while text that is no number gives 0.
    // 1e12 is beyond a 32-bit int, so it must be rejected without wrapping round to some valid
    // index.
    const std::pair<Value, int> cases[]
        = { { Value(2), 2 }, { Value(3), 3 }, { Value(4), 0 }, { Value(-1), 0 },
              { Value(QStringLiteral("2")), 2 }, { Value(QStringLiteral("junk")), 0 }, { Value(1e12), 0 } };
    for (const auto &[stored, expected] : cases) {
        UserDefaults::standard().set(QStringLiteral("HopFormula"), stored);
        EXPECT_EQ(BRWDefaultsCatalogue::listIndex(QStringLiteral("HopFormula"), 4), expected)
            << stored.toString().toStdString();
    }
    UserDefaults::standard().remove(QStringLiteral("HopFormula"));
    // Nothing is stored for this key since the reset, so the registered default of 1 is what comes
    // back, and it lies within the two entries.
    EXPECT_EQ(BRWDefaultsCatalogue::listIndex(QStringLiteral("TemperatureUnit"), 2), 1);
}

// The busy controller and the main window setting are shared by the whole process, so the test
// clears both before it starts and again at the end.
TEST(BusyWindow, NeedsTheMainWindowAndIsMadeAfreshAfterAStop)
{
    BRWBusyController &busy = BRWBusyController::sharedController();
    busy.stopBusy();
    WindowAdditions::setMainWindow(nullptr);
    busy.setMainText(QStringLiteral("lost"));
    EXPECT_EQ(busy.mainText(), QString()) << "no window: texts are not kept";
    EXPECT_FALSE(busy.startBusy(QStringLiteral("Working"), QString()));

    QMainWindow main;
    main.resize(800, 600);
    main.show();
    WindowAdditions::setMainWindow(&main);
    ASSERT_TRUE(busy.startBusy(QStringLiteral("Working"), QStringLiteral("step 1")));
    // A QPointer, so that the comparison after the second start can't match a dialog that was
    // deleted meanwhile.
    QPointer<QDialog> first = busy.busyWindow();
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Please Wait"));
    EXPECT_EQ(busy.statusText(), QStringLiteral("step 1"));
    ASSERT_TRUE(busy.startBusy(QStringLiteral("Working"), QStringLiteral("step 2")));
    EXPECT_EQ(busy.busyWindow(), first.data()) << "a second start reuses the window";
    const QPoint centre = main.frameGeometry().center();
    // Centres are whole pixels, and an odd width or height rounds, so the dialog may sit up to 2
    // pixels off, x and y added together.
    EXPECT_LE((first->frameGeometry().center() - centre).manhattanLength(), 2);

    busy.setIndicatorDeterminate(true);
    busy.setProgress(250);
    // Progress is held within 0 to 100: 250 shows as 100, and -3 as 0.
    EXPECT_EQ(busy.progressIndicator()->value(), 100);
    busy.setProgress(-3);
    EXPECT_EQ(busy.progressIndicator()->value(), 0);

    busy.stopBusy();
    EXPECT_EQ(busy.busyWindow(), nullptr);
    ASSERT_TRUE(busy.startBusy(QStringLiteral("Again"), QString()));
    EXPECT_NE(busy.busyWindow(), nullptr);
    EXPECT_EQ(busy.mainText(), QStringLiteral("Again"));
    busy.stopBusy();
    // `main` is a local about to be destroyed, so the shared setting must let go of it first.
    WindowAdditions::setMainWindow(nullptr);
}

// The second field gives the focus somewhere else to go, so the last check would notice if ending
// the edit moved it.
TEST(WindowAdditionsTest, EndingEditingKeepsTheTypedValueAndTheFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    QString committed;
    QObject::connect(field, &QLineEdit::editingFinished, [&] { committed = field->text(); });
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_EQ(window.focusWidget(), field);
    // `setText` does not emit `editingFinished`, so `committed` can be filled only by the
    // `endEditing` call that follows.
    field->setText(QStringLiteral("1.050"));
    WindowAdditions::endEditing(&window);
    EXPECT_EQ(committed, QStringLiteral("1.050"));
    EXPECT_EQ(window.focusWidget(), field);
}

// In a mailto address `&` separates fields and `=` splits a name from its value. Left as they are,
// the body "a&b=c?" would end at "a" and start a new field named "b". Spaces must become %20,
// since mail programs may show a plus sign literally.
TEST(Mailer, EachPartOfTheMessageIsEscapedOnItsOwn)
{
    EXPECT_EQ(BRWMailer::mailtoAddress(QStringLiteral("Zymora (Desktop)-2.0.0 Feedback"),
                  QStringLiteral("a&b=c?"), QStringLiteral("feedback@marrowdale.com")),
        QStringLiteral("mailto:feedback@marrowdale.com?subject=Zymora%20%28Desktop%29-2.0.0%20Feedback"
                       "&body=a%26b%3Dc%3F"));
}

TEST(Workspace, SaysSoWhenNothingOpensAnAddress)
{
    AlertService::clearRecorded();
    Workspace::setOpener([](const QUrl &) { return false; }); // a desktop without a browser
    EXPECT_FALSE(Workspace::openUrl(QUrl(QStringLiteral("https://example.org/manual.shtml"))));
    // Asserted, not just expected, because `first()` below must not be called on an empty list.
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_TRUE(AlertService::recorded().first().message.contains(
        QStringLiteral("https://example.org/manual.shtml")));
    Workspace::setOpener({});
    AlertService::clearRecorded();
}

// Alerts aren't answered by hand here: the recorded alert answers with its first button, so one
// update check runs through to opening the release notes, and the test opener catches the address.
TEST(SoftwareUpdater, ShowsTheInstalledVersionAndOffersTheReleaseNotes)
{
    UserDefaults::standard().resetForTesting();
    AlertService::clearRecorded();
    QList<QUrl> opened;
    Workspace::setOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    BRWSoftwareUpdater &updater = BRWSoftwareUpdater::sharedUpdater();
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    updater.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());

    updater.checkForUpdates();
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_TRUE(AlertService::recorded().first().message.contains(QStringLiteral(ZYMORA_VERSION)));
    ASSERT_EQ(opened.size(), 1) << "the recorded alert answers with its first button, the release notes";
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://zymora.marrowdale.com/releaseNotes.shtml")));

    // A stored address takes precedence over the built-in one, and is picked up at the next check
    // by the same shared updater.
    UserDefaults::standard().set(
        QStringLiteral("ReleaseNotesAddress"), Value(QStringLiteral("https://example.org/notes")));
    updater.checkForUpdates();
    EXPECT_EQ(opened.last(), QUrl(QStringLiteral("https://example.org/notes")));
    // The opener holds a reference to the local `opened`, so it must be removed before the test
    // returns. The final reset also drops the stored notes address, which later tests would
    // otherwise read.
    Workspace::setOpener({});
    AlertService::clearRecorded();
    UserDefaults::standard().resetForTesting();
}

} // namespace
