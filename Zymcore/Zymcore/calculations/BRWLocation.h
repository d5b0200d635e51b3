// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AlertService.h"
#include "platform/Value.h"

#include <QDateTime>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QUrl>

#include <functional>

// The notification names and the user-info key of a found position.
extern const QString BRWLocationDidSucceed; // "BRWLocationDidSucceed"
extern const QString BRWLocationDidFail; // "BRWLocationDidFail"
extern const QString BRWFoundLocationKey; // "Location"

// Finds where the user is, so the preferences can turn the altitude into the boiling point. It
// asks the system's position source (Qt Positioning) for a fix, first checking that a source
// exists and may be used and that Wi-Fi (by which a desktop is located) is on and connected; when
// not, it explains in an alert and reports failure. Every fix is posted as BRWLocationDidSucceed
// with the fix under BRWFoundLocationKey, as a dictionary {"latitude", "longitude", "altitude"
// (metres), "timestamp"}; the search ends at the first fix younger than 5 seconds. A fix without
// an altitude is of no use here and counts as a failure. Main thread only.
class BRWLocation : public QObject
{
    Q_OBJECT
public:
    // What the system says about the ways to a position. An answer nobody can give counts as yes.
    struct Environment {
        std::function<bool()> locationServicesEnabled;
        std::function<bool()> airPortEnabled;
        std::function<bool()> airPortConnected;
    };

    // The system's default position source, and Wi-Fi state from NetworkManager.
    explicit BRWLocation(QObject *parent = nullptr);
    // A given position source (owned from now on; may be null) and environment. Unset functions
    // of the environment use the system's answer.
    BRWLocation(QGeoPositionInfoSource *source, Environment environment, QObject *parent = nullptr);
    ~BRWLocation() override;

    void startSearch();
    // Only the tests call this and showCurrentLocation() so far: a search ends with its answer or its owner.
    void stopSearch();

    // Location manager callbacks: a new fix with the one the source gave before it (invalid when
    // none), and a failure of the source.
    void locationManager(QGeoPositionInfoSource *manager, const QGeoPositionInfo &newLocation,
        const QGeoPositionInfo &oldLocation);
    void locationManager(QGeoPositionInfoSource *manager, QGeoPositionInfoSource::Error error);

    bool locationServicesEnabled() const;
    bool AirPortEnabled() const;
    bool AirPortConnected() const;

    AlertService::Alert alertSheetForLocationServicesDisabled() const;
    AlertService::Alert alertSheetForAirPortDisabled() const;
    AlertService::Alert alertSheetForAirPortNotConnected() const;

    // Opens a web map centred on the current fix in the user's browser; nothing without a fix.
    void showCurrentLocation() const;
    // The map's address for the current fix; empty without one.
    QUrl currentLocationMapAddress() const;

    // A fix as the dictionary posted under BRWFoundLocationKey.
    static Value dictionaryForFix(const QGeoPositionInfo &fix);

    // Only the tests read these four (and distanceMoved()): the search's state after each fix.
    bool isSearching() const { return m_isSearching; }
    bool isLocationStale() const { return m_isLocationStale; }
    QDateTime lastAttemptDate() const { return m_lastAttemptDate; }
    QGeoPositionInfo previousLocation() const { return m_previousLocation; }
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    double altitude() const { return m_altitude; }
    double distanceMoved() const { return m_distanceMoved; }

private:
    void attachSource();
    void fail();

    QGeoPositionInfoSource *m_locationManager = nullptr;
    Environment m_environment;
    QGeoPositionInfo m_lastSourceFix;

    bool m_isSearching = false;
    bool m_isLocationStale = false;
    bool m_allowsWiredConnection = false;
    QDateTime m_searchStartedDate;
    QDateTime m_lastAttemptDate;
    QGeoPositionInfo m_currentLocation;
    QGeoPositionInfo m_previousLocation;
    double m_latitude = 0;
    double m_longitude = 0;
    double m_altitude = 0;
    double m_distanceMoved = 0;
};
