// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks run with a temporary home, like the tests, so a store built for measuring never
// lands in the user's folders.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#ifdef ZYMORA_BENCH_WIDGETS
#include "platform/WebEngineSandbox.h"

#include <QApplication>
#endif
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zymora-bench-XXXXXX"));
    const QByteArray root = home.path().toLocal8Bit();
    setenv("HOME", root.constData(), 1);
    for (const char *name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" }) {
        const QByteArray path = root + "/" + QByteArray(name).toLower();
        QDir().mkpath(QString::fromLocal8Bit(path));
        setenv(name, path.constData(), 1);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("marrowdale.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Zymora"));
#ifdef ZYMORA_BENCH_WIDGETS
    // As the program does before its application object: pages share the web engine's contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    WebEngineSandbox::prepare();
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
