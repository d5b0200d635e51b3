// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// A logout or a system shutdown ends the program with SIGTERM, a closed terminal with SIGHUP; both
// are answered as Quit is, on the main thread: the signal handler only writes a byte to a socket
// that the event loop watches. Once the loop is back, the given quit runs.
class QuitSignals : public QObject
{
public:
    explicit QuitSignals(std::function<void()> quit, QObject *parent = nullptr);
    ~QuitSignals() override;

    // The signals caught, for tests.
    static const int Signals[2];

private:
    void received();

    std::function<void()> m_quit;
    QSocketNotifier *m_notifier = nullptr;
};
