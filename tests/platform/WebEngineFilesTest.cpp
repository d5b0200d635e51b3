// SPDX-License-Identifier: GPL-3.0-or-later
// The web engine's files are read into the system's memory aside once the window has settled, so
// the first page's start (which holds the main thread) finds them there and not on the disk.
#include "platform/WebEngineModule.h"
#include "platform/WorkerThreads.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

namespace
{

// The share of the file's pages the system holds in memory.
double held(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return -1;
    const size_t size = size_t(file.size());
    void *mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file.handle(), 0);
    if (mapped == MAP_FAILED)
        return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> pages((size + size_t(page) - 1) / size_t(page));
    const bool known = ::mincore(mapped, size, pages.data()) == 0;
    ::munmap(mapped, size);
    if (!known)
        return -1;
    size_t in = 0;
    for (const unsigned char p : pages)
        in += p & 1;
    return double(in) / double(pages.size());
}

// Lets the system drop what it holds of the file (clean pages nobody maps).
void letGo(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

TEST(WebEngineFiles, AFileTheSystemLetGoOfIsHeldAgainOnceReadAhead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("engine-library.so"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray megabyte(1024 * 1024, 'z');
        for (int i = 0; i < 32; ++i)
            ASSERT_EQ(file.write(megabyte), megabyte.size());
    }
    letGo(path);
    ASSERT_LT(held(path), 0.5) << "the system kept the file, so the test shows nothing";
    WebEngineModule::readAhead({ path });
    WorkerThreads::waitForStartedJobs();
    EXPECT_GT(held(path), 0.9);
}

TEST(WebEngineFiles, NameTheEngineLibraryAndOnlyFilesThatExist)
{
    const QStringList files = WebEngineModule::engineFiles();
    const QString library = QDir(QLibraryInfo::path(QLibraryInfo::LibrariesPath))
                                .filePath(QStringLiteral("libQt6WebEngineCore.so.6"));
    EXPECT_TRUE(files.contains(library)) << files.join(QLatin1Char(' ')).toStdString();
    for (const QString &file : files)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
}

} // namespace
