// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace FuzzSupport
{

namespace
{
// Gives a fuzz process a private home and a Qt application, then offers helpers that write inputs
// to disk and judge value trees. setUpProcess stores the folder path that writeInput joins with a
// file name, so writeInput runs the setup first. Harness steps are registered through setUpWith
// and run by LLVMFuzzerInitialize after that setup. The tree checks recurse and return a verdict,
// while fail ends the process.
QString processFolder;
}

// The environment is filled before the application object is made, because Qt chooses its platform
// plugin at construction and its standard paths follow HOME and the XDG variables.
void setUpProcess()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Kept for the life of the process: every harness may write into it (a throw-away store).
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zymora-fuzz-XXXXXX"));
    processFolder = home.path();
    const QByteArray root = home.path().toLocal8Bit();
    setenv("HOME", root.constData(), 1);
    for (const char *name :
        { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR" }) {
        const QByteArray path = root + "/" + QByteArray(name).toLower();
        QDir().mkpath(QString::fromLocal8Bit(path));
        // The XDG standard demands owner-only access for the runtime folder, and Qt warns when it
        // finds anything looser.
        QFile::setPermissions(
            QString::fromLocal8Bit(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv(name, path.constData(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication::setOrganizationName(QStringLiteral("marrowdale.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Zymora"));
    // QGuiApplication refers to argc and argv for its whole life, so they must outlive this call.
    static int argc = 1;
    static char name[] = "zymora-fuzz";
    static char *argv[] = { name, nullptr };
    // Images in zm2 files and sync pictures are decoded through QtGui.
    static auto *app = new QGuiApplication(argc, argv);
    (void)app;
}

// The local static is built on first use, so a harness's static object can register a step
// whatever order the files' globals are initialised in.
std::vector<void (*)()> &setUpSteps()
{
    static std::vector<void (*)()> steps;
    return steps;
}

bool setUpWith(void (*step)())
{
    setUpSteps().push_back(step);
    return true;
}

QString writeInput(const QString &name, const QByteArray &bytes)
{
    setUpProcess();
    const QString path = processFolder + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the input file");
    return path;
}

void fail(const char *what)
{
    std::fprintf(stderr, "zymora-fuzz: %s\n", what);
    std::fflush(stderr);
    // abort skips static destructors, so the temporary folder stays on disk with whatever input
    // was written there.
    std::abort();
}

bool sameTree(const Value &a, const Value &b)
{
    if (a.isReal() && b.isReal() && std::isnan(a.doubleValue()) && std::isnan(b.doubleValue()))
        return true;
    if (a.isDate() && b.isDate() && std::isnan(a.dateValue()) && std::isnan(b.dateValue()))
        return true;
    if (a.isArray() && b.isArray()) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (!sameTree(a.at(i), b.at(i)))
                return false;
        }
        return true;
    }
    if (a.isDictionary() && b.isDictionary()) {
        if (a.size() != b.size())
            return false;
        for (const QString &key : a.keys()) {
            // With equal sizes, finding each key of a in b proves the key sets equal: {x, y}
            // against {x, z} fails at y.
            if (!b.contains(key) || !sameTree(a.value(key), b.value(key)))
                return false;
        }
        return true;
    }
    return a == b;
}

static bool isNonFiniteText(const QString &text)
{
    // The whole trimmed text must match, so " NaN " is caught while "banana" passes.
    const QString t = text.trimmed().toLower();
    return t == u"nan" || t == u"-nan" || t == u"inf" || t == u"-inf" || t == u"infinity"
        || t == u"-infinity";
}

bool containsNull(const Value &tree)
{
    if (tree.isNull())
        return true;
    if (tree.isArray()) {
        for (int i = 0; i < tree.size(); ++i) {
            if (containsNull(tree.at(i)))
                return true;
        }
    }
    if (tree.isDictionary()) {
        for (const QString &key : tree.keys()) {
            if (containsNull(tree.value(key)))
                return true;
        }
    }
    return false;
}

bool hasNoNonFiniteText(const Value &tree)
{
    if (tree.isString())
        return !isNonFiniteText(tree.toString());
    // Reals must be finite too, so a NaN that sameTree accepts is refused here.
    if (tree.isReal())
        return std::isfinite(tree.doubleValue());
    if (tree.isArray()) {
        for (int i = 0; i < tree.size(); ++i) {
            if (!hasNoNonFiniteText(tree.at(i)))
                return false;
        }
    }
    if (tree.isDictionary()) {
        for (const QString &key : tree.keys()) {
            if (!hasNoNonFiniteText(tree.value(key)))
                return false;
        }
    }
    return true;
}

} // namespace FuzzSupport

// libFuzzer calls this once before the first input; the replay program does too.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::setUpProcess();
    for (void (*step)() : FuzzSupport::setUpSteps())
        step();
    return 0;
}
