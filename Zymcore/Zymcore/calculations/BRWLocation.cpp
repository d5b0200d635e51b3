// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWLocation.h"

#include "calculations/BRWWirelessState.h"
#include "calculations/LocalizedString.h"
#include "platform/NotificationCenter.h"
#include "platform/NumberText.h"

#include <QDesktopServices>
#include <QGeoCoordinate>

#include <cmath>

// Runs a position search and announces its outcome through the notification center. startSearch
// checks the services and Wi-Fi, clears the last result and starts the source; the source's
// signals, connected by attachSource, then lead to one of the two locationManager overloads. A
// usable fix is stored and posted as a success, while an unusable one or a source error goes
// through fail. A refused search shows an alert and posts the failure without starting the source.
const QString BRWLocationDidSucceed = QStringLiteral("BRWLocationDidSucceed");
const QString BRWLocationDidFail = QStringLiteral("BRWLocationDidFail");
const QString BRWFoundLocationKey = QStringLiteral("Location"); // not a record key: the fix notice's entry

namespace
{

// A fix at least this old is a cached one: reported, but the search goes on.
constexpr qint64 kStaleAfterMs = 5000;
// The public web map that showCurrentLocation opens.
const char *const kMapHost = "maps.google.com";

// Both texts are passed to Localized_String whole, so rewording one here needs the same change to
// its key in the catalogues.
AlertService::Alert makeAlert(const char *message, const char *informative)
{
    AlertService::Alert alert;
    alert.title = Localized_String(QString::fromUtf8(message));
    alert.message = Localized_String(QString::fromUtf8(informative));
    alert.buttons = { Localized_String(QStringLiteral("OK")) };
    alert.style = AlertService::Style::Warning;
    // It asks nothing: the program's work goes on while it is open.
    alert.waitsForAnswer = false;
    return alert;
}

} // namespace

BRWLocation::BRWLocation(QObject *parent)
    : BRWLocation(QGeoPositionInfoSource::createDefaultSource(nullptr), Environment(), parent)
{
}

BRWLocation::BRWLocation(QGeoPositionInfoSource *source, Environment environment, QObject *parent)
    : QObject(parent)
    , m_locationManager(source)
    , m_environment(std::move(environment))
{
    attachSource();
}

BRWLocation::~BRWLocation()
{
    if (m_locationManager) {
        // Disconnecting comes first, so that nothing the source emits while it is stopped or
        // deleted can call into this half-destroyed object.
        disconnect(m_locationManager, nullptr, this, nullptr);
        m_locationManager->stopUpdates();
        delete m_locationManager;
    }
}

void BRWLocation::attachSource()
{
    if (!m_locationManager)
        return;
    // The destructor deletes the source, so it must not keep a parent that would delete it as
    // well.
    m_locationManager->setParent(nullptr);
    // Every movement is reported, by the most accurate means the source has.
    m_locationManager->setUpdateInterval(0);
    m_locationManager->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    connect(m_locationManager, &QGeoPositionInfoSource::positionUpdated, this,
        [this](const QGeoPositionInfo &fix) {
            // The earlier fix is copied before it is overwritten, as the handler needs both.
            // startSearch does not clear m_lastSourceFix, so the first fix of a second search is
            // paired with the last fix of the first.
            const QGeoPositionInfo previous = m_lastSourceFix;
            m_lastSourceFix = fix;
            locationManager(m_locationManager, fix, previous);
        });
    connect(m_locationManager, &QGeoPositionInfoSource::errorOccurred, this,
        [this](QGeoPositionInfoSource::Error error) {
            if (error != QGeoPositionInfoSource::NoError)
                locationManager(m_locationManager, error);
        });
}

bool BRWLocation::locationServicesEnabled() const
{
    if (m_environment.locationServicesEnabled)
        return m_environment.locationServicesEnabled();
    // No position source at all, or one that has been refused access, is "switched off".
    return m_locationManager && m_locationManager->error() != QGeoPositionInfoSource::AccessError;
}

bool BRWLocation::AirPortEnabled() const
{
    if (m_environment.airPortEnabled)
        return m_environment.airPortEnabled();
    return BRWWirelessState::wirelessEnabled().value_or(true);
}

bool BRWLocation::AirPortConnected() const
{
    if (m_environment.airPortConnected)
        return m_environment.airPortConnected();
    // With Wi-Fi off the connection is not queried at all; an unknown connection state counts as
    // connected.
    return AirPortEnabled() && BRWWirelessState::wirelessConnected().value_or(true);
}

AlertService::Alert BRWLocation::alertSheetForLocationServicesDisabled() const
{
    return makeAlert("Cannot find your location because Location Services is disabled.",
        "Zymora requires Location Services to detect nearby WiFi hotspots. To enable Location "
        "Services, open the Security pane of System Preferences, select the Privacy tab, and select "
        "the Enable Location Services setting.");
}

AlertService::Alert BRWLocation::alertSheetForAirPortDisabled() const
{
    return makeAlert("Cannot find your location because WiFi is not enabled.",
        "Zymora requires AirPort to locate nearby WiFi hotspots. To enable AirPort, open the Network "
        "pane of System Preferences, choose a location with an active AirPort service and click "
        "Apply, select the AirPort service, and turn AirPort on.");
}

AlertService::Alert BRWLocation::alertSheetForAirPortNotConnected() const
{
    return makeAlert("Cannot find your location because AirPort is not connected.",
        "Zymora needs WiFi access to the Internet to determine where you are. To connect to a "
        "wireless network, open the Network pane of System Preferences and join any available "
        "network providing access to the Internet.");
}

void BRWLocation::startSearch()
{
    const bool servicesOn = locationServicesEnabled();
    const bool wirelessOn = AirPortEnabled();
    const bool wirelessConnected = AirPortConnected();

    const AlertService::Alert *reason = nullptr;
    AlertService::Alert alert;
    // The checks run from the most basic condition to the least, and only the first that fails is
    // explained. With both the services and Wi-Fi off, the user sees the services alert.
    if (!servicesOn) {
        alert = alertSheetForLocationServicesDisabled();
        reason = &alert;
    } else if (!wirelessOn) {
        alert = alertSheetForAirPortDisabled();
        reason = &alert;
    } else if (!wirelessConnected && !m_allowsWiredConnection) {
        alert = alertSheetForAirPortNotConnected();
        reason = &alert;
    }
    // A null source without a reason can occur only when the environment's own function reports
    // the services as on; the services alert then stands in. Returning here leaves the last found
    // position and m_lastAttemptDate as they were.
    if (reason || !m_locationManager) {
        if (!reason)
            AlertService::show(alertSheetForLocationServicesDisabled());
        else
            AlertService::show(*reason);
        NotificationCenter::defaultCenter().post(BRWLocationDidFail, this);
        return;
    }

    // From here until a new fix arrives there is no current position, so currentLocationMapAddress
    // returns an empty address.
    m_previousLocation = m_currentLocation;
    m_currentLocation = QGeoPositionInfo();
    m_distanceMoved = 0;
    m_latitude = 0;
    m_longitude = 0;
    m_altitude = 0;
    m_locationManager->startUpdates();
    m_isSearching = true;
    m_searchStartedDate = QDateTime::currentDateTimeUtc();
}

// Ends the search quietly: unlike fail, it posts nothing and leaves m_lastAttemptDate alone. A
// position already found is kept.
void BRWLocation::stopSearch()
{
    if (m_locationManager)
        m_locationManager->stopUpdates();
    m_isSearching = false;
    m_searchStartedDate = QDateTime();
}

// Common end for source errors and unusable fixes. The notification goes out last, so a listener
// that reads the state, or starts a new search, finds this one already closed.
void BRWLocation::fail()
{
    m_lastAttemptDate = QDateTime::currentDateTimeUtc();
    if (m_locationManager)
        m_locationManager->stopUpdates();
    m_isSearching = false;
    m_searchStartedDate = QDateTime();
    NotificationCenter::defaultCenter().post(BRWLocationDidFail, this);
}

void BRWLocation::locationManager(QGeoPositionInfoSource *, QGeoPositionInfoSource::Error)
{
    fail();
}

void BRWLocation::locationManager(
    QGeoPositionInfoSource *, const QGeoPositionInfo &newLocation, const QGeoPositionInfo &oldLocation)
{
    const QGeoCoordinate coordinate = newLocation.coordinate();
    // The altitude is the whole point of the search: a fix without one (or without a position)
    // would store "nan" as the altitude and boiling point.
    if (!newLocation.isValid() || !coordinate.isValid() || coordinate.type() != QGeoCoordinate::Coordinate3D
        || !std::isfinite(coordinate.altitude())) {
        fail();
        return;
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime stamp = newLocation.timestamp();
    // The absolute value treats a stamp 2 seconds in the future, as from a clock that differs
    // slightly, like one 2 seconds old. A fix without a stamp gets exactly 5000 ms and so counts
    // as stale; 4999 ms is still fresh.
    const qint64 ageMs = stamp.isValid() ? std::llabs(stamp.msecsTo(now)) : kStaleAfterMs;
    if (ageMs < kStaleAfterMs) {
        if (m_locationManager)
            m_locationManager->stopUpdates();
        m_isSearching = false;
        m_searchStartedDate = QDateTime();
        m_lastAttemptDate = QDateTime();
        m_isLocationStale = false;
    } else {
        // The source keeps running and m_isSearching is untouched, so a later fix can still end
        // the search.
        m_isLocationStale = true;
    }

    m_currentLocation = newLocation;
    // This replaces the value startSearch put there with the fix the source gave before this one.
    m_previousLocation = oldLocation;
    m_latitude = coordinate.latitude();
    m_longitude = coordinate.longitude();
    m_altitude = coordinate.altitude();

    // The position fields are set before posting, so a listener may read them from this object as
    // well as from the dictionary.
    NotificationCenter::defaultCenter().post(BRWLocationDidSucceed, this,
        Value::dictionary({ { BRWFoundLocationKey, dictionaryForFix(newLocation) } }));

    // The distance is in metres, and 0 when there is no earlier valid fix to measure from.
    m_distanceMoved = oldLocation.isValid() && oldLocation.coordinate().isValid()
        ? oldLocation.coordinate().distanceTo(coordinate)
        : 0.0;
}

Value BRWLocation::dictionaryForFix(const QGeoPositionInfo &fix)
{
    const QGeoCoordinate c = fix.coordinate();
    Value dict = Value::dictionary(
        { { "latitude", c.latitude() }, { "longitude", c.longitude() }, { "altitude", c.altitude() } });
    // The entry is left out when the fix has no valid time, so readers must allow for its absence.
    if (fix.timestamp().isValid())
        dict.set(QStringLiteral("timestamp"), Value::fromDateTime(fix.timestamp()));
    return dict;
}

QUrl BRWLocation::currentLocationMapAddress() const
{
    if (!m_currentLocation.isValid())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromLatin1(kMapHost));
    url.setPath(QStringLiteral("/"));
    // Latitude comes before longitude in the query.
    url.setQuery(QStringLiteral("q=%1,%2&z=10")
                     .arg(NumberText::fixed(m_latitude, 8), NumberText::fixed(m_longitude, 8)));
    return url;
}

void BRWLocation::showCurrentLocation() const
{
    const QUrl address = currentLocationMapAddress();
    if (address.isValid() && !address.isEmpty())
        QDesktopServices::openUrl(address);
}
