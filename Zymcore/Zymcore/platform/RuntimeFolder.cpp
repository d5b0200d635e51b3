// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RuntimeFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Names a private folder under the temporary path in XDG_RUNTIME_DIR when that variable is unset
// or empty, making the folder first if it does not exist.
void RuntimeFolder::nameWhereUnset()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const uid_t me = geteuid();
    const passwd *user = getpwuid(me);
    const QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/runtime-"
        + (user ? QByteArray(user->pw_name) : QByteArray::number(qulonglong(me)));
    if (mkdir(folder.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return;
    struct stat found {
    };
    // lstat does not follow a symbolic link, so a link of this name fails S_ISDIR whatever it
    // points to.
    if (lstat(folder.constData(), &found) != 0 || !S_ISDIR(found.st_mode) || found.st_uid != me
        || (found.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", folder);
}
