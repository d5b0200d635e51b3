// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ZymoraApplication.h"

#include "shell/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

QStringList fileArguments(const QStringList &arguments)
{
    QStringList files;
    for (int i = 1; i < arguments.size(); ++i)
        if (!arguments.at(i).startsWith(u'-'))
            files.append(QFileInfo(arguments.at(i)).absoluteFilePath());
    return files;
}

QString instanceName()
{
    return QStringLiteral("Zymora-%1").arg(QDir::home().dirName());
}

} // namespace

int ZymoraApplication::run(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("marrowdale.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Zymora"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    SingleInstance instance(instanceName());
    if (instance.handOver(fileArguments(app.arguments())))
        return 0;
    instance.listen();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zymora"));
    window.resize(1100, 720);
    window.show();
    return app.exec();
}
