// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/WindowFrames.h"

#include "platform/UserDefaults.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace
{

constexpr const char *PlacedProperty = "zymoraWindowPlaced";

// Saves the window's frame whenever it leaves the screen.
class FrameKeeper : public QObject
{
public:
    FrameKeeper(QWidget *window, const QString &name)
        : QObject(window)
        , m_key(WindowFrames::frameKey(name))
    {
        window->installEventFilter(this);
    }

    // Written to the settings file at the event loop's next turn, or by the quit, which writes
    // them once for all the windows it closes instead of once for each.
    void keep(QWidget *window) const
    {
        if (window->isMinimized())
            return;
        UserDefaults::standard().set(m_key, Value(window->saveGeometry()));
        window->setProperty(PlacedProperty, true);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWidget *>(watched);
        // Only a window on screen has a frame worth keeping (a hide event comes only to one).
        if (event->type() == QEvent::Hide || (event->type() == QEvent::Close && window->isVisible()))
            keep(window);
        return false;
    }

private:
    QString m_key;
};

// Saves the splitter's dividers at every move, and when it leaves the screen with its window.
class SplitterKeeper : public QObject
{
public:
    SplitterKeeper(QSplitter *splitter, const QString &key)
        : QObject(splitter)
        , m_splitter(splitter)
        , m_key(key)
    {
        connect(splitter, &QSplitter::splitterMoved, this, &SplitterKeeper::save);
        splitter->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            save();
        return false;
    }

private:
    void save() { UserDefaults::standard().set(m_key, Value(m_splitter->saveState())); }

    QSplitter *m_splitter;
    QString m_key;
};

// Room for the title bar the window manager adds to a window.
constexpr int TitleBarAllowance = 32;

// Qt brings back a frame that is off every screen; one that is only partly off, or larger than
// the screen it is on now (a smaller display than the one it was saved on), is made to fit.
// A window opening for the first time keeps its size when the screen has room for it, and is
// made smaller when not; the window manager places it.
void fitFirstSize(QWidget *window)
{
    const QSize fitted = WindowFrames::onScreen(window->geometry(), window).size();
    if (fitted != window->size())
        window->resize(fitted);
}

void keepOnScreen(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    const QRect placed = window->geometry();
    const QRect fitted = WindowFrames::onScreen(placed, window);
    if (fitted != placed)
        window->setGeometry(fitted);
}

} // namespace

namespace WindowFrames
{

QString frameKey(const QString &name)
{
    return QStringLiteral("WindowFrame ") + name;
}

QString splitterKey(const QString &name)
{
    return QStringLiteral("SplitterState ") + name;
}

void remember(QWidget *window, const QString &name)
{
    if (!window)
        return;
    const QByteArray saved = UserDefaults::standard().object(frameKey(name)).toData();
    if (!saved.isEmpty() && window->restoreGeometry(saved)) {
        keepOnScreen(window);
        window->setProperty(PlacedProperty, true);
    } else {
        fitFirstSize(window);
    }
    new FrameKeeper(window, name);
}

void remember(QSplitter *splitter, const QString &name)
{
    if (!splitter)
        return;
    const QString key = splitterKey(name);
    const QByteArray saved = UserDefaults::standard().object(key).toData();
    if (!saved.isEmpty())
        splitter->restoreState(saved);
    new SplitterKeeper(splitter, key);
}

QRect onScreen(const QRect &inside, const QWidget *window)
{
    QScreen *screen = QGuiApplication::screenAt(inside.center());
    if (!screen && window)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return inside;
    // The title bar comes above the inside; some window managers keep the asked-for place for
    // the inside, others for the frame (and push the inside down by the title bar): leave room
    // for it at both ends.
    const QRect available = screen->availableGeometry().adjusted(0, TitleBarAllowance, 0, -TitleBarAllowance);
    const QSize least = window ? window->minimumSize() : QSize();
    QRect fitted(inside.topLeft(), inside.size().boundedTo(available.size()).expandedTo(least));
    fitted.moveLeft(
        std::max(available.left(), std::min(fitted.left(), available.right() + 1 - fitted.width())));
    fitted.moveTop(
        std::max(available.top(), std::min(fitted.top(), available.bottom() + 1 - fitted.height())));
    return fitted;
}

void keepPlacesOnScreen()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            for (const QObject *child : window->children())
                if (const auto *keeper = dynamic_cast<const FrameKeeper *>(child))
                    keeper->keep(window);
}

bool hasPlace(const QWidget *window)
{
    return window && window->property(PlacedProperty).toBool();
}

} // namespace WindowFrames
