// SPDX-License-Identifier: GPL-3.0-or-later
// The location search behind the boiling point, with a position source the test drives.
#include "calculations/BRWLocation.h"
#include "calculations/LocalizedString.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"

#include <QGeoCoordinate>

#include <gtest/gtest.h>

namespace
{

// A position source that reports what the test hands it.
class FakeSource : public QGeoPositionInfoSource
{
public:
    FakeSource()
        : QGeoPositionInfoSource(nullptr)
    {
    }

    void deliver(const QGeoPositionInfo &fix) { emit positionUpdated(fix); }
    void failWith(Error e)
    {
        // The error is stored before the signal goes out, so a slot that calls error() while
        // handling it reads the same value it was passed.
        m_error = e;
        emit errorOccurred(e);
    }

    // An invalid position means this source has no cached fix to offer; valid ones come solely
    // through deliver().
    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override
    {
        ++starts;
        running = true;
    }
    void stopUpdates() override { running = false; }
    void requestUpdate(int) override { }

    // This count only grows, while running follows the latest start or stop, so a search that was
    // refused can be told from one that began and ended.
    int starts = 0;
    bool running = false;
    Error m_error = NoError;
};

// A NaN altitude selects the two-argument coordinate, which is valid but has no altitude. The age
// is subtracted from the current time, so 10 gives a fix stamped ten seconds ago.
QGeoPositionInfo fix(double lat, double lon, double altitude, int ageSeconds)
{
    const QGeoCoordinate c
        = std::isnan(altitude) ? QGeoCoordinate(lat, lon) : QGeoCoordinate(lat, lon, altitude);
    return QGeoPositionInfo(c, QDateTime::currentDateTimeUtc().addSecs(-ageSeconds));
}

// The defaults let a search start, so make({}) is the working case and a test spells out just the
// conditions it wants to fail.
struct Conditions {
    bool services = true;
    bool wifiOn = true;
    bool wifiConnected = true;
};

class Location : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AlertService::clearRecorded();
        // Both observers are registered before the test body creates a BRWLocation, so a failure
        // posted from within startSearch() is counted too.
        NotificationCenter::defaultCenter().addObserver(this, BRWLocationDidSucceed, nullptr,
            [this](const Notification &n) { successes.append(n.userInfo); });
        NotificationCenter::defaultCenter().addObserver(
            this, BRWLocationDidFail, nullptr, [this](const Notification &) { ++failures; });
    }
    void TearDown() override
    {
        // The callbacks capture this, so they must be gone from the shared center before the
        // fixture is destroyed.
        NotificationCenter::defaultCenter().removeObserver(this);
        AlertService::clearRecorded();
    }

    std::unique_ptr<BRWLocation> make(const Conditions &c, FakeSource **sourceOut = nullptr)
    {
        auto *source = new FakeSource;
        if (sourceOut)
            *sourceOut = source;
        BRWLocation::Environment env;
        // Each lambda copies the conditions, because c may refer to a temporary such as the {}
        // passed by the tests, which is gone by the time the search asks.
        env.locationServicesEnabled = [c] { return c.services; };
        env.airPortEnabled = [c] { return c.wifiOn; };
        env.airPortConnected = [c] { return c.wifiConnected; };
        return std::make_unique<BRWLocation>(source, env);
    }

    QList<Value> successes;
    int failures = 0;
};

} // namespace

TEST_F(Location, AlertsAreChosenInOrderAndTheSearchDoesNotStart)
{
    // Each row also fails the conditions after the one it reports, which pins the order. With all
    // three false the alert names Location Services, and with WiFi both off and unconnected it
    // names WiFi.
    const struct {
        Conditions conditions;
        const char *message;
    } cases[] = {
        { { false, false, false }, "Cannot find your location because Location Services is disabled." },
        { { true, false, false }, "Cannot find your location because WiFi is not enabled." },
        { { true, true, false }, "Cannot find your location because AirPort is not connected." },
    };
    for (const auto &c : cases) {
        // All rows share one fixture, so alerts and failures are reset for the counts of one below
        // to belong to the current row.
        AlertService::clearRecorded();
        failures = 0;
        FakeSource *source = nullptr;
        auto location = make(c.conditions, &source);
        location->startSearch();
        const QList<AlertService::Alert> alerts = AlertService::recorded();
        ASSERT_EQ(alerts.size(), 1) << c.message;
        EXPECT_EQ(alerts[0].title, Localized_String(QString::fromLatin1(c.message)));
        EXPECT_FALSE(alerts[0].message.isEmpty());
        EXPECT_EQ(alerts[0].buttons, QStringList({ Localized_String(QStringLiteral("OK")) }));
        EXPECT_EQ(failures, 1) << c.message;
        EXPECT_FALSE(location->isSearching());
        EXPECT_EQ(source->starts, 0);
    }
}

TEST_F(Location, NoPositionSourceFailsCleanly)
{
    // There is no source and the first callback is empty, while the other two answer true. The
    // outcome must be the Location Services alert, not a call through the empty function.
    BRWLocation location(
        nullptr, BRWLocation::Environment { nullptr, [] { return true; }, [] { return true; } });
    location.startSearch();
    ASSERT_EQ(AlertService::recorded().size(), 1);
    EXPECT_EQ(AlertService::recorded()[0].title,
        Localized_String(QStringLiteral("Cannot find your location because Location Services is disabled.")));
    EXPECT_EQ(failures, 1);
}

TEST_F(Location, AStaleFixKeepsSearchingAndAFreshOneEndsIt)
{
    FakeSource *source = nullptr;
    auto location = make({}, &source);
    location->startSearch();
    EXPECT_TRUE(location->isSearching());
    EXPECT_TRUE(source->running);
    EXPECT_TRUE(AlertService::recorded().isEmpty());

    // Ten seconds is old enough to be stale: the fix is still announced as a success, but the
    // source keeps running for a better one.
    source->deliver(fix(51.5, -0.12, 35.0, 10));
    ASSERT_EQ(successes.size(), 1);
    EXPECT_TRUE(location->isLocationStale());
    EXPECT_TRUE(location->isSearching());
    EXPECT_DOUBLE_EQ(location->distanceMoved(), 0.0) << "no previous fix from the source";
    EXPECT_FALSE(location->previousLocation().isValid());

    source->deliver(fix(51.6, -0.12, 40.0, 0));
    ASSERT_EQ(successes.size(), 2);
    EXPECT_FALSE(location->isLocationStale());
    EXPECT_FALSE(location->isSearching());
    EXPECT_FALSE(source->running);
    EXPECT_DOUBLE_EQ(successes[1][BRWFoundLocationKey]["altitude"].doubleValue(), 40.0);
    EXPECT_DOUBLE_EQ(location->altitude(), 40.0);
    EXPECT_DOUBLE_EQ(location->latitude(), 51.6);
    // On a sphere of 6371 km radius, 0.1 degree is 6371000 x 0.1 x pi / 180, about 11119 m. The
    // margin of 20 m absorbs the choice of radius.
    EXPECT_NEAR(location->distanceMoved(), 11120, 20)
        << "0.1 degree of latitude from the source's previous fix";
    EXPECT_DOUBLE_EQ(location->previousLocation().coordinate().latitude(), 51.5);
    EXPECT_EQ(failures, 0);
}

TEST_F(Location, AFixWithoutAltitudeOrASourceErrorIsAFailure)
{
    FakeSource *source = nullptr;
    auto location = make({}, &source);
    location->startSearch();
    // The coordinate is valid and fresh, so the missing altitude alone makes this a failure; it
    // also stops the source.
    source->deliver(fix(51.5, -0.12, std::nan(""), 0));
    EXPECT_TRUE(successes.isEmpty());
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(source->running);
    EXPECT_TRUE(location->lastAttemptDate().isValid());

    // The failed attempt ended the search, so a new one is started before the error is sent, and
    // failures goes from 1 to 2.
    location->startSearch();
    source->failWith(QGeoPositionInfoSource::AccessError);
    EXPECT_EQ(failures, 2);
    EXPECT_FALSE(source->running);
    EXPECT_TRUE(AlertService::recorded().isEmpty()) << "the source's error itself is not shown";
}

TEST_F(Location, MapAddressNeedsAFix)
{
    FakeSource *source = nullptr;
    auto location = make({}, &source);
    EXPECT_TRUE(location->currentLocationMapAddress().isEmpty());
    location->showCurrentLocation(); // nothing happens without a fix
    location->startSearch();
    // Both 51.5 and -0.125 are exact in binary, so the eight decimals in the query show no
    // rounding.
    source->deliver(fix(51.5, -0.125, 35.0, 0));
    EXPECT_EQ(
        location->currentLocationMapAddress().query(), QStringLiteral("q=51.50000000,-0.12500000&z=10"));
}

TEST_F(Location, TheSystemSourceEitherSearchesOrFailsCleanly)
{
    // Whatever this machine offers (often no position source and no NetworkManager at all).
    BRWLocation location;
    location.startSearch();
    // Either outcome passes, but not a mixture: a running search has posted no failure, and a
    // refused one has posted exactly one, with one alert.
    if (location.isSearching()) {
        EXPECT_EQ(failures, 0);
        location.stopSearch();
        EXPECT_FALSE(location.isSearching());
    } else {
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(AlertService::recorded().size(), 1);
    }
}
