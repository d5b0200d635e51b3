// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QUrl;

// A file whose name is not UTF-8 (written by an older system, or copied from a card in another
// encoding) has no text that names it: Qt's text for it holds U+FFFD where the bytes were, opening
// that text opens nothing, and Qt's folder listings (the file panel's among them) leave it out. Such
// a file is reached through a link of a readable name (each byte that is no text becomes "_") in the
// user's cache folder, where it outlives the start that made it (a second start hands its files to
// the running program and ends). Every way a name comes in goes through here: the command line, a
// panel's answer, a drop's list of addresses.
namespace ReadablePaths
{

// True when the bytes read as UTF-8 and back unchanged.
bool isText(const QByteArray &name);

// The path as the system gives it (a command-line argument, a dropped address's bytes): the same path
// as text when it is UTF-8; else a link to its file, or to its folder followed by the file's name
// when only a folder's name is no text (so that a file saved there lands in that folder).
QString forNativePath(const QByteArray &path);

// What a path as text, such as a file panel answers, comes to.
struct Choice {
    enum class Outcome {
        AsGiven, // the path names its file as it stands, or names nothing that a name not text could be
        Reached, // a name in it was not text: the one entry of its folder that reads so, through a link
        Ambiguous, // two or more entries of one folder read as one of its names: none is guessed at
    };
    Outcome outcome = Outcome::AsGiven;
    QString path; // the path to open (AsGiven, Reached) or as given (Ambiguous)
    QString folder; // Ambiguous: the folder, as text, whose entries read alike
    QString name; // Ambiguous: the name they read as
};

// A path as text whose U+FFFD may stand for bytes that are no text, in the last name or in a
// folder's: each such name is matched against its folder's entries that are no text, and the path
// is reached when exactly one reads as it. With lastMayBeNew (a save panel's answer) a last name
// that matches nothing is a file to make.
Choice choose(const QString &path, bool lastMayBeNew = false);
// A path as the system's bytes: through a link when they are no text, else as choose() its text
// (whose U+FFFD may have come from a program that wrote bytes as text on the way).
Choice choose(const QByteArray &nativePath, bool lastMayBeNew = false);
// A file: address, whose percent-encoding keeps bytes that are no text, as choose() its path's bytes.
Choice choose(const QUrl &url, bool lastMayBeNew = false);
// choose()'s path (the path as given when ambiguous).
// Only the tests call this so far: no window, import or exchange uses it yet.
QString forChosenPath(const QString &path);

// The bytes of a local file: address's path, kept whole where they are no text; none for any other
// address. An address names the local machine when it names no host or "localhost".
std::optional<QByteArray> nativePathOfUrl(const QUrl &url);
// The local paths of a "text/uri-list" as its bytes stand (comments and other addresses left out).
QList<QByteArray> nativePathsOfUriList(const QByteArray &list);

// An entry of a folder whose name is not text: what a listing through Qt leaves out.
struct Entry {
    QByteArray name;
    bool folder = false; // a folder, or a link to one
    bool operator==(const Entry &other) const = default;
};
// The entries of a folder whose names are not text, sorted by their bytes.
QList<Entry> entriesNotText(const QByteArray &folder);
// The variables naming the folders the program keeps its data, settings, cache, sockets and resources
// in ("HOME", "XDG_DATA_HOME", …) that are set to a path that is not text, each as "NAME (path)" with
// the path shown as shownName() shows a name. Qt would name another folder for each, and a store
// made there would hide the brewer's own: the program refuses to start instead.
QStringList environmentFoldersNotText();

// The name of the file a path opens, for a report: a link made here is named by its file's name as
// shownName() shows it ("Stout\xFC.zmr"), any other path by its own last name.
QString shownFileName(const QString &path);

// A name for showing: its text, with each byte that is no text written as \xFF, so that two names
// that read alike are told apart.
QString shownName(const QByteArray &name);

} // namespace ReadablePaths
