// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QString>

// The one busy window: a small window with a title, a main text, a status text and a progress
// indicator, placed over the window in front while a long task runs (importing files, importing an
// earlier version's data, the suggest-a-beer report): the main window, or another window the brewer
// has open, such as the welcome window of a first start. It moves over a window that comes to the
// front meanwhile, and back over the main window when that one closes. Every user fills the
// indicator on a scale from 0 to 100. Without a main window it is not shown and start returns
// false; callers then go on without progress display.
class BRWBusyController : public QObject
{
    Q_OBJECT
public:
    static BRWBusyController &sharedController();

    // Loads (once) and shows the busy window over the main window; false when it is not shown.
    bool startBusy(const QString &mainText, const QString &statusText);
    // Hides the window and lets go of it until the next start, which shows it with the indicator
    // made afresh. Hidden, not closed: closing takes its native window away at once, and a key
    // the brewer pressed in it as the task's last part held the main thread is read only later;
    // with its native window gone it would reach none of the program's windows (a Quit pressed
    // as an import ended was lost so). Hidden, the window keeps it, and the quit keys answer.
    void stopBusy();

    // With no window loaded the setters do nothing and the getters give the empty text.
    void setMainText(const QString &text);
    QString mainText() const;
    void setStatusText(const QString &text);
    QString statusText() const;

    void startIndicator();
    // The indicator itself, or none when no window is loaded.
    QProgressBar *progressIndicator() const { return m_progressIndicator; }
    // Determinate on 0..100, or indeterminate (a busy animation).
    void setIndicatorDeterminate(bool determinate);
    // Sets the indicator, clamped to 0..100; nothing without a window.
    void setProgress(double percent);

    QDialog *busyWindow() const { return m_busyWindow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BRWBusyController() = default;
    void loadWindow();
    // The window it is shown over: the active modal or other active window, else the newest other
    // window shown, else the main window.
    QWidget *frontWindow() const;
    // Over the front window, centred on it, when it shows over another.
    void keepInFront();
    void placeOver(QWidget *window);

    QPointer<QDialog> m_busyWindow;
    // The window, hidden, between a stop and the next start.
    QPointer<QDialog> m_stoppedWindow;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<QLabel> m_mainTextField;
    QPointer<QLabel> m_statusTextField;
    bool m_determinate = false;
};
