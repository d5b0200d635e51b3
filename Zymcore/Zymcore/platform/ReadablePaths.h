// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A file whose name is not UTF-8 (written by an older system, or copied from a card in another
// encoding) has no text that names it: Qt's text for it holds U+FFFD where the bytes were, and
// opening that text opens nothing. Such a file is reached through a link of a readable name (each
// byte that is no text becomes "_") in the user's cache folder, where it outlives the start that
// made it (a second start hands its files to the running program and ends).
namespace ReadablePaths
{

// The path as the system gives it (a command-line argument): the same path as text when it is
// UTF-8, else a link to it.
QString forNativePath(const QByteArray &path);

// A path as text that names no file because its name was not UTF-8 (as a file panel answers it):
// the one file of its folder whose name reads as that text, reached through a link; any other path
// as it stands.
QString forChosenPath(const QString &path);

} // namespace ReadablePaths
