// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <utility>

namespace
{

bool inSandbox()
{
    return QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

} // namespace

bool DesktopOpener::open(const QUrl &url, Done done)
{
    if (!url.isValid())
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || inSandbox() || !QCoreApplication::instance())
        return QDesktopServices::openUrl(url);
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({ url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded) });
    // Not a pipe: a browser xdg-open starts keeps these, and would be ended by a write to a pipe
    // this program no longer reads.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto answer = std::make_shared<Done>(std::move(done));
    const auto answered = [process, answer](bool opened) {
        process->deleteLater();
        if (*answer)
            std::exchange(*answer, nullptr)(opened);
    };
    QObject::connect(
        process, &QProcess::finished, process, [answered](int status, QProcess::ExitStatus exit) {
            answered(exit == QProcess::NormalExit && status == 0);
        });
    QObject::connect(process, &QProcess::errorOccurred, process, [answered](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answered(false);
    });
    process->start();
    return true;
}
