// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QRect;
class QSplitter;
class QString;
class QWidget;

// Where the brewer left each window: its place, size and maximised state, and the divider
// positions of its splitters, kept in the user defaults under the window's name ("WindowFrame
// <name>", "SplitterState <name>"), so the next start opens every window the same way. A frame
// saved on a screen that is gone or smaller now is brought back onto the screen when restored.
namespace WindowFrames
{

// Restores the window's saved frame now, if there is one, and saves the frame each time the
// window is hidden or closed (quitting closes every window).
void remember(QWidget *window, const QString &name);
// Restores the splitter's saved divider positions now and saves them at every move and when it
// is hidden.
void remember(QSplitter *splitter, const QString &name);

// Saves the frame of every remembered window on screen now, as hiding it would: for a program that
// may end without closing its windows.
void keepPlacesOnScreen();

// True once the window has a place of its own: restored from a saved frame, or shown before in
// this run. A window without one is placed by whoever shows it.
bool hasPlace(const QWidget *window);

// The window's inside moved and, if need be, made smaller (never below its minimum size) so that
// it and its title bar lie on the screen it is on.
QRect onScreen(const QRect &inside, const QWidget *window);

QString frameKey(const QString &name);
QString splitterKey(const QString &name);

} // namespace WindowFrames
