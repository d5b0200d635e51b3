// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWBusyController.h"

#include "kit/ProgramStrings.h"
#include "kit/WindowAdditions.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

BRWBusyController &BRWBusyController::sharedController()
{
    static BRWBusyController *controller = new BRWBusyController;
    return *controller;
}

void BRWBusyController::loadWindow()
{
    auto *window = new QDialog(
        WindowAdditions::mainWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setObjectName(QStringLiteral("BusyWindow"));
    window->setModal(false);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(20, 16, 20, 16);
    m_mainTextField = new QLabel(window);
    QFont bold = m_mainTextField->font();
    bold.setBold(true);
    m_mainTextField->setFont(bold);
    m_statusTextField = new QLabel(window);
    m_statusTextField->setWordWrap(true);
    m_progressIndicator = new QProgressBar(window);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setRange(0, 0);
    m_determinate = false;
    layout->addWidget(m_mainTextField);
    layout->addWidget(m_progressIndicator);
    layout->addWidget(m_statusTextField);
    window->setFixedSize(380, 120);
    m_busyWindow = window;
}

bool BRWBusyController::startBusy(const QString &mainText, const QString &statusText)
{
    if (!m_busyWindow && m_stoppedWindow) {
        // The last task's window, its indicator as a fresh window has it.
        m_busyWindow = std::exchange(m_stoppedWindow, nullptr);
        setIndicatorDeterminate(false);
    }
    if (!m_busyWindow)
        loadWindow();
    QWidget *front = frontWindow();
    if (!front)
        return false;
    m_busyWindow->setWindowTitle(ProgramStrings::text(QStringLiteral("Please Wait")));
    setMainText(mainText);
    setStatusText(statusText);
    startIndicator();
    placeOver(front);
    m_busyWindow->activateWindow();
    return true;
}

QWidget *BRWBusyController::frontWindow() const
{
    QWidget *main = WindowAdditions::mainWindow();
    if (!main)
        return nullptr;
    const auto over = [this](const QWidget *window) {
        return window && window != m_busyWindow && window->isWindow() && window->isVisible()
            && !window->isMinimized()
            && !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip
                || window->windowType() == Qt::SplashScreen);
    };
    if (QWidget *modal = QApplication::activeModalWidget(); over(modal))
        return modal;
    if (QWidget *active = QApplication::activeWindow(); over(active) && active != main)
        return active;
    // The window system may not have said yet which window it brought to the front (the task keeps
    // the event loop waiting): the newest other window the program shows is taken to be in front.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (*it != main && over(*it))
            return *it;
    return main;
}

void BRWBusyController::placeOver(QWidget *window)
{
    QWidget *before = m_busyWindow->parentWidget();
    if (before != window) {
        if (before && before != WindowAdditions::mainWindow())
            before->removeEventFilter(this);
        m_busyWindow->setParent(window, m_busyWindow->windowFlags());
    }
    // A window it shows over may close during the task: it then goes back over the main window
    // before that one takes it along.
    if (window != WindowAdditions::mainWindow())
        window->installEventFilter(this);
    const QRect frame = window->frameGeometry();
    const QSize size = m_busyWindow->frameGeometry().size();
    m_busyWindow->move(
        frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2);
    m_busyWindow->show();
    m_busyWindow->raise();
}

void BRWBusyController::keepInFront()
{
    if (!m_busyWindow || !m_busyWindow->isVisible())
        return;
    if (QWidget *front = frontWindow(); front && front != m_busyWindow->parentWidget())
        placeOver(front);
}

bool BRWBusyController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Hide || type == QEvent::Close) && m_busyWindow
        && watched == m_busyWindow->parentWidget()) {
        if (QWidget *main = WindowAdditions::mainWindow(); main && main != watched)
            placeOver(main);
    }
    return false;
}

void BRWBusyController::stopBusy()
{
    if (!m_busyWindow)
        return;
    QDialog *window = m_busyWindow;
    m_busyWindow = nullptr;
    if (QWidget *over = window->parentWidget())
        over->removeEventFilter(this);
    window->hide();
    m_stoppedWindow = window;
}

void BRWBusyController::setMainText(const QString &text)
{
    if (m_busyWindow && m_mainTextField) {
        m_mainTextField->setText(text);
        m_mainTextField->repaint();
    }
}

QString BRWBusyController::mainText() const
{
    return m_busyWindow && m_mainTextField ? m_mainTextField->text() : QString();
}

void BRWBusyController::setStatusText(const QString &text)
{
    keepInFront();
    if (m_busyWindow && m_statusTextField) {
        m_statusTextField->setText(text);
        m_statusTextField->repaint();
    }
}

QString BRWBusyController::statusText() const
{
    return m_busyWindow && m_statusTextField ? m_statusTextField->text() : QString();
}

void BRWBusyController::startIndicator()
{
    // A determinate bar shows its value; an indeterminate one animates by itself while shown.
    if (m_progressIndicator)
        m_progressIndicator->setVisible(true);
}

void BRWBusyController::setIndicatorDeterminate(bool determinate)
{
    if (!m_progressIndicator)
        return;
    m_determinate = determinate;
    m_progressIndicator->setRange(0, determinate ? 100 : 0);
}

void BRWBusyController::setProgress(double percent)
{
    keepInFront();
    if (!m_progressIndicator)
        return;
    const double clamped = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
    m_progressIndicator->setValue(int(std::lround(clamped)));
}
