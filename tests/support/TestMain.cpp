// SPDX-License-Identifier: GPL-3.0-or-later
// The main of every test executable: points HOME and the XDG folders at a fresh temporary folder
// before anything reads them, so no test ever touches the real home, then runs the tests inside a
// QApplication on the offscreen platform.
#include "platform/WebEngineSandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zymora-test-XXXXXX"));
    const QByteArray root = home.path().toLocal8Bit();
    setenv("HOME", root.constData(), 1);
    for (const char *name :
        { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR" }) {
        const QByteArray path = root + "/" + QByteArray(name).toLower();
        QDir().mkpath(QString::fromLocal8Bit(path));
        QFile::setPermissions(
            QString::fromLocal8Bit(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv(name, path.constData(), 1);
    }
    QDir().mkpath(home.path() + QStringLiteral("/Documents"));
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    QCoreApplication::setOrganizationName(QStringLiteral("marrowdale.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Zymora"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); // as the program does
    WebEngineSandbox::prepare(); // so the tests meet the web engine as the program does
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
