// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WebEngineModule.h"

#include "platform/MainThreadHold.h"
#include "platform/ProgramModules.h"
#include "platform/WorkerThreads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

WebEngineModule *&loadedModule()
{
    static WebEngineModule *module = nullptr;
    return module;
}

// Reads what the system does not hold of the file, a megabyte at a time; what it holds costs a
// look at its pages only. (Asking the system to read ahead is not enough: it reads a few megabytes
// of what it is asked for, and at times nothing.)
void readIntoMemory(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    void *mapped = size > 0 ? ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (mapped != MAP_FAILED) {
        const off_t page = ::sysconf(_SC_PAGESIZE);
        std::vector<unsigned char> held(size_t((size + page - 1) / page));
        if (::mincore(mapped, size_t(size), held.data()) != 0)
            std::fill(held.begin(), held.end(), 0);
        ::munmap(mapped, size_t(size));
        constexpr off_t Part = 1024 * 1024;
        std::vector<char> scratch(Part);
        for (off_t at = 0; at < size; at += Part) {
            const size_t first = size_t(at / page);
            const size_t last = std::min(held.size(), size_t((at + Part) / page));
            if (std::all_of(held.begin() + first, held.begin() + last, [](unsigned char p) { return p & 1; }))
                continue;
            if (::pread(fd, scratch.data(), size_t(Part), at) <= 0)
                break;
        }
    }
    ::close(fd);
}

} // namespace

WebEngineModule *WebEngineModule::load()
{
    WebEngineModule *&module = loadedModule();
    if (!module)
        if (const auto entry
            = reinterpret_cast<Entry>(ProgramModules::entry(QString::fromLatin1(ModuleName), EntryName)))
            module = entry();
    return module;
}

bool WebEngineModule::isEngineStarted()
{
    // The module may have come in with the application's own web module, which links it.
    WebEngineModule *&module = loadedModule();
    if (!module)
        if (const auto entry = reinterpret_cast<Entry>(
                ProgramModules::loadedEntry(QString::fromLatin1(ModuleName), EntryName)))
            module = entry();
    return module && module->engineStarted();
}

WebEngineModule *WebEngineModule::loadStarted()
{
    if (isEngineStarted())
        return load();
    const MainThreadHold hold;
    WebEngineModule *module = load();
    if (module)
        module->startEngine();
    return module;
}

QStringList WebEngineModule::engineFiles()
{
    const auto in = [](QLibraryInfo::LibraryPath place, const QString &name) {
        return QDir(QLibraryInfo::path(place)).filePath(name);
    };
    QStringList files { in(QLibraryInfo::LibrariesPath, QStringLiteral("libQt6WebEngineCore.so.6")),
        in(QLibraryInfo::LibraryExecutablesPath, QStringLiteral("QtWebEngineProcess")),
        in(QLibraryInfo::DataPath, QStringLiteral("resources/icudtl.dat")) };
    const QDir resources(in(QLibraryInfo::DataPath, QStringLiteral("resources")));
    for (const QString &name :
        resources.entryList({ QStringLiteral("qtwebengine_resources*.pak") }, QDir::Files))
        files << resources.filePath(name);
    // The engine's own texts: those of the brewer's language, and the ones it falls back on.
    const QDir locales(in(QLibraryInfo::TranslationsPath, QStringLiteral("qtwebengine_locales")));
    for (const QString &name : { QLocale().bcp47Name(), QStringLiteral("en-US") })
        files << locales.filePath(name + QStringLiteral(".pak"));
    files.removeDuplicates();
    files.removeIf([](const QString &path) { return !QFileInfo(path).isFile(); });
    return files;
}

void WebEngineModule::readAhead(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    WorkerThreads::start(
        [paths] {
            for (const QString &path : paths)
                readIntoMemory(path);
        },
        QThread::LowestPriority);
}

void WebEngineModule::readFilesAhead()
{
    if (!isEngineStarted())
        readAhead(engineFiles());
}
