// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WebEngineSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include <cerrno>
#include <cstdio>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The variable the engine reads when it starts (before any page), and its helper program.
constexpr char SandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
constexpr char HelperVariable[] = "QTWEBENGINEPROCESS_PATH";
const QString HelperName = QStringLiteral("QtWebEngineProcess");

} // namespace

namespace WebEngineSandbox
{

QString prepareFor(unsigned effectiveUser, bool namespacesAvailable)
{
    if (qEnvironmentVariableIsSet(SandboxVariable))
        return {};
    QString reason;
    if (effectiveUser == 0)
        reason = QStringLiteral("Zymora runs as root, where the web engine's sandbox cannot start: "
                                "pages are drawn without it.");
    else if (!namespacesAvailable)
        reason = QStringLiteral("This system lets Zymora make no user namespace, which the web engine's "
                                "sandbox needs: pages are drawn without it.");
    if (!reason.isEmpty())
        qputenv(SandboxVariable, "1");
    return reason;
}

bool userNamespacesAvailable()
{
    // The sandbox puts its helpers into new user, process and network namespaces; a child tries
    // the same and reports, so this process stays as it was.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QString prepare()
{
    const unsigned user = unsigned(geteuid());
    // Root needs no probe, and a run that has the sandbox off already needs none either.
    const bool namespaces
        = user == 0 || qEnvironmentVariableIsSet(SandboxVariable) || userNamespacesAvailable();
    const QString reason = prepareFor(user, namespaces);
    if (!reason.isEmpty())
        std::fprintf(stderr, "%s\n", reason.toLocal8Bit().constData());
    return reason;
}

QString missingHelperProgram()
{
    // Where the engine itself looks: its variable, the folder of Qt's helper programs, and the
    // program's own folder.
    if (qEnvironmentVariableIsSet(HelperVariable)) {
        const QString path = qEnvironmentVariable(HelperVariable);
        return QFileInfo(path).isExecutable()
            ? QString()
            : QStringLiteral("The web engine's helper program named by %1 (%2) cannot be run.")
                  .arg(QString::fromLatin1(HelperVariable), path);
    }
    QStringList places { QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) };
    if (QCoreApplication::instance())
        places << QCoreApplication::applicationDirPath();
    for (const QString &place : std::as_const(places))
        if (QFileInfo(QDir(place).filePath(HelperName)).isExecutable())
            return {};
    return QStringLiteral("The web engine's helper program %1 is not installed (looked in %2); "
                          "on Debian it comes with the package libqt6webenginecore6-bin.")
        .arg(HelperName, places.join(QStringLiteral(", ")));
}

} // namespace WebEngineSandbox
