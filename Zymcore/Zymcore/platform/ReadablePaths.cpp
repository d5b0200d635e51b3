// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ReadablePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

namespace
{

// A panel shows no more names that are not text than a person could look through; a folder of a
// million such names (a hostile card) is read once, keeping only these.
constexpr qsizetype kMaximumNamesShown = 1000;

QByteArray absoluteNative(const QByteArray &path)
{
    return path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
}

QString linksFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/links");
}

// A link to the file or folder, each in a folder of its own so that it keeps the target's readable name.
QString linkTo(const QByteArray &target)
{
    const QString folder = linksFolder();
    if (!QDir().mkpath(folder))
        return QString();
    QTemporaryDir own(folder + QStringLiteral("/XXXXXX"));
    if (!own.isValid())
        return QString();
    own.setAutoRemove(false);
    QString readable = QFileInfo(QFile::decodeName(target)).fileName();
    readable.replace(QChar::ReplacementCharacter, u'_');
    const QString link = own.filePath(readable);
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return QString();
    return link;
}

using Listing = std::unique_ptr<DIR, int (*)(DIR *)>;

Listing openListing(const QByteArray &folder)
{
    return Listing(::opendir(folder.isEmpty() ? "/" : folder.constData()), ::closedir);
}

bool isEntry(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0;
}

// The length of the well-formed UTF-8 sequence at the start of bytes, or 0 when there is none.
qsizetype sequenceLength(const unsigned char *bytes, qsizetype available)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF; // the bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || length > available || bytes[1] < low || bytes[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return 0;
    return length;
}

// The path of a local file: address as its bytes stand, percent-encoded or not.
std::optional<QByteArray> nativePathOfUri(const QByteArray &uri)
{
    static const QByteArray scheme("file://");
    if (uri.size() < scheme.size() || uri.left(scheme.size()).toLower() != scheme)
        return std::nullopt;
    QByteArray rest = uri.mid(scheme.size());
    const qsizetype pathStart = rest.indexOf('/');
    if (pathStart < 0)
        return std::nullopt;
    const QByteArray host = rest.left(pathStart).toLower();
    if (!host.isEmpty() && host != "localhost")
        return std::nullopt;
    rest = rest.mid(pathStart);
    const qsizetype end = std::min(rest.indexOf('?') < 0 ? rest.size() : rest.indexOf('?'),
        rest.indexOf('#') < 0 ? rest.size() : rest.indexOf('#'));
    return QByteArray::fromPercentEncoding(rest.left(end));
}

ReadablePaths::Choice asGiven(const QString &path)
{
    return { ReadablePaths::Choice::Outcome::AsGiven, path, {}, {} };
}

// U+FFFD as UTF-8: what a name that was no text holds once it has been through text.
const QByteArray kReplacement("\xef\xbf\xbd");

// The path whose names holding U+FFFD are each the one entry of their folder that reads so, name by
// name from the top; otherwise what the path comes to as it stands.
ReadablePaths::Choice reach(
    const QByteArray &absolute, bool lastMayBeNew, const std::function<ReadablePaths::Choice()> &asItStands)
{
    using Choice = ReadablePaths::Choice;
    const QList<QByteArray> names = absolute.split('/');
    QByteArray reached;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty())
            continue;
        const bool last = i == names.size() - 1;
        const QByteArray asNamed = reached + '/' + names[i];
        const bool replaced = names[i].contains(kReplacement);
        if (isEntry(asNamed) || (last && lastMayBeNew && !replaced)) {
            reached = asNamed;
            continue;
        }
        if (!replaced)
            return asItStands();
        const QString wanted = QFile::decodeName(names[i]);
        QByteArray found;
        int matches = 0;
        const Listing listing = openListing(reached);
        while (const dirent *entry = listing ? ::readdir(listing.get()) : nullptr) {
            const QByteArray name(entry->d_name);
            if (!ReadablePaths::isText(name) && QFile::decodeName(name) == wanted) {
                found = name;
                ++matches;
            }
        }
        if (matches > 1) {
            Choice ambiguous = asGiven(QFile::decodeName(absolute));
            ambiguous.outcome = Choice::Outcome::Ambiguous;
            ambiguous.folder = QFile::decodeName(reached.isEmpty() ? QByteArray("/") : reached);
            ambiguous.name = wanted;
            return ambiguous;
        }
        if (matches == 0 && !(last && lastMayBeNew))
            return asItStands();
        reached = matches == 1 ? reached + '/' + found : asNamed;
    }
    if (ReadablePaths::isText(reached))
        return asItStands();
    return { Choice::Outcome::Reached, ReadablePaths::forNativePath(reached), {}, {} };
}

} // namespace

bool ReadablePaths::isText(const QByteArray &name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QString ReadablePaths::forNativePath(const QByteArray &path)
{
    if (isText(path))
        return QFileInfo(QFile::decodeName(path)).absoluteFilePath();
    const QByteArray absolute = absoluteNative(path);
    const qsizetype slash = absolute.lastIndexOf('/');
    const QByteArray last = absolute.mid(slash + 1);
    if (isText(last)) {
        // Only a folder's name is no text: the folder is linked, so a file made there is made in it.
        const QString folder = forNativePath(absolute.left(slash));
        return last.isEmpty() ? folder : folder + u'/' + QFile::decodeName(last);
    }
    const QString link = linkTo(absolute);
    return link.isEmpty() ? QFileInfo(QFile::decodeName(path)).absoluteFilePath() : link;
}

ReadablePaths::Choice ReadablePaths::choose(const QString &path, bool lastMayBeNew)
{
    if (!path.contains(QChar::ReplacementCharacter) || QFileInfo::exists(path))
        return asGiven(path);
    return reach(QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath())), lastMayBeNew,
        [&path] { return asGiven(path); });
}

ReadablePaths::Choice ReadablePaths::choose(const QUrl &url, bool lastMayBeNew)
{
    const std::optional<QByteArray> native = nativePathOfUrl(url);
    return native ? choose(*native, lastMayBeNew) : asGiven(url.toLocalFile());
}

ReadablePaths::Choice ReadablePaths::choose(const QByteArray &nativePath, bool lastMayBeNew)
{
    const auto asItStands = [&nativePath] {
        return isText(nativePath) ? asGiven(QFileInfo(QFile::decodeName(nativePath)).absoluteFilePath())
                                  : Choice { Choice::Outcome::Reached, forNativePath(nativePath), {}, {} };
    };
    if (!nativePath.contains(kReplacement) || isEntry(nativePath))
        return asItStands();
    return reach(absoluteNative(nativePath), lastMayBeNew, asItStands);
}

QString ReadablePaths::forChosenPath(const QString &path)
{
    return choose(path).path;
}

std::optional<QByteArray> ReadablePaths::nativePathOfUrl(const QUrl &url)
{
    return url.isLocalFile() ? nativePathOfUri(url.toEncoded()) : std::nullopt;
}

QList<QByteArray> ReadablePaths::nativePathsOfUriList(const QByteArray &list)
{
    QList<QByteArray> paths;
    for (const QByteArray &line : list.split('\n')) {
        const QByteArray uri = line.trimmed();
        if (uri.isEmpty() || uri.startsWith('#'))
            continue;
        if (const std::optional<QByteArray> path = nativePathOfUri(uri); path && !path->isEmpty())
            paths.append(*path);
    }
    return paths;
}

QList<ReadablePaths::Entry> ReadablePaths::entriesNotText(const QByteArray &folder)
{
    QList<Entry> entries;
    const Listing listing = openListing(folder);
    while (const dirent *entry = listing ? ::readdir(listing.get()) : nullptr) {
        const QByteArray name(entry->d_name);
        if (isText(name) || entries.size() >= kMaximumNamesShown)
            continue;
        struct stat status;
        const QByteArray path = folder + '/' + name;
        entries.append({ name, ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) });
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return entries;
}

QStringList ReadablePaths::environmentFoldersNotText()
{
    QStringList named;
    for (const char *variable : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
             "XDG_RUNTIME_DIR", "ZYMORA_RESOURCES_DIR" }) {
        const QByteArray path = qgetenv(variable);
        if (!isText(path))
            named << QStringLiteral("%1 (%2)").arg(QLatin1String(variable), shownName(path));
    }
    return named;
}

QString ReadablePaths::shownFileName(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isSymLink() || !file.absoluteFilePath().startsWith(linksFolder() + u'/'))
        return file.fileName();
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length
        = ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
    if (length <= 0)
        return file.fileName();
    target.truncate(length);
    return shownName(target.mid(target.lastIndexOf('/') + 1));
}

QString ReadablePaths::shownName(const QByteArray &name)
{
    QString shown;
    const auto *bytes = reinterpret_cast<const unsigned char *>(name.constData());
    for (qsizetype at = 0; at < name.size();) {
        const qsizetype length = sequenceLength(bytes + at, name.size() - at);
        if (length == 0 || bytes[at] < 0x20) {
            shown += QStringLiteral("\\x") + QString::number(bytes[at], 16).toUpper().rightJustified(2, u'0');
            ++at;
        } else {
            shown += QString::fromUtf8(name.constData() + at, length);
            at += length;
        }
    }
    return shown;
}
