// SPDX-License-Identifier: GPL-3.0-or-later
// The run's first PDF export loads the web engine's module and starts the engine, a tenth of a
// second and more for the module alone; the whole of it, from the module's loading on, is one hold
// of the main thread, in which a quit signal is answered all the same. Its own process (a CTest
// entry of its own), so that nothing earlier has loaded the module or started the engine.
#include "formats/export/BRWPDFExporter.h"
#include "platform/MainThreadHold.h"
#include "platform/ProgramModules.h"
#include "platform/WebEngineModule.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <utility>
#include <vector>

namespace
{

bool moduleLoaded()
{
    return ProgramModules::loadedEntry(
        QString::fromLatin1(WebEngineModule::ModuleName), WebEngineModule::EntryName);
}

class FirstPdfExportTest : public testing::Test
{
};

TEST_F(FirstPdfExportTest, TheModuleAndTheEngineStartInOneHold)
{
    ASSERT_FALSE(moduleLoaded()) << "an earlier test in this process loaded the web engine's module";
    // Each hold as it begins, with whether the module was loaded, and as it ends, with whether the
    // engine had started.
    std::vector<std::pair<bool, bool>> holds;
    MainThreadHold::setObserver([&holds](bool held) {
        holds.emplace_back(held, held ? moduleLoaded() : WebEngineModule::isEngineStarted());
    });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("recipe.pdf"));
    // The PDF follows the umask as every other export does: 0644 under 022.
    const mode_t umask = ::umask(022);
    const bool written
        = BRWPDFExporter::printToPdf(QStringLiteral("<html><body><p>Pale ale</p></body></html>"), path);
    ::umask(umask);
    MainThreadHold::setObserver(nullptr);
    ASSERT_TRUE(written);
    EXPECT_GT(QFileInfo(path).size(), 0);
    struct stat status {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
    const std::vector<std::pair<bool, bool>> started { { true, false }, { false, true } };
    EXPECT_EQ(holds, started);
}

} // namespace
