// SPDX-License-Identifier: GPL-3.0-or-later
// Names that are not UTF-8 in the program's file panels and in a drop of files: Qt's list leaves them
// out, so the panel offers them below it; a typed name with U+FFFD for their bytes reaches its one
// file, and names that read alike are refused. Each file holds its own name below the folder, so the
// test sees which file a chosen path opens.
#include "kit/FilePanel.h"
#include "kit/FileDrop.h"
#include "platform/AlertService.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace
{

const QList<QByteArray> kEntries { "Plain.xml", "Bad\xff.xml", "Twin\xfe.xml", "Twin\xfd.xml",
    "Photo\xff.png", "Keller\xe4/", "Keller\xe4/Alt\xff.xml", "Keller\xe4/Pack.ing" };

class FilePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        TestSupport::makeNativeEntries(native(), kEntries.mid(0, kEntries.size() - 1));
        AlertService::clearRecorded();
    }
    void TearDown() override { TestSupport::removeNativeEntries(native(), kEntries); }

    QByteArray native() const { return QFile::encodeName(m_folder.path()); }
    static QByteArray opened(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(nothing)");
    }
    // A panel as the import shows it, open on the test's folder.
    std::unique_ptr<FilePanel> importPanel()
    {
        auto panel = std::make_unique<FilePanel>(nullptr, QStringLiteral("Choose Files To Import"));
        panel->setFileMode(QFileDialog::ExistingFiles);
        panel->setNameFilter(QStringLiteral("Recipe files (*.rec *.xml *.zmr *.zm2)"));
        panel->setDirectory(m_folder.path());
        return panel;
    }
    static QStringList offered(const FilePanel &panel)
    {
        QStringList names;
        for (int i = 0; i < panel.unlistedNames()->count(); ++i)
            names << panel.unlistedNames()->itemText(i);
        return panel.unlistedRow()->isVisibleTo(&panel) ? names : QStringList();
    }
    // Types a name into the panel's name field, as the brewer would.
    static void type(FilePanel &panel, const QString &name)
    {
        panel.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
    }
    static void pick(FilePanel &panel, const QString &shown)
    {
        panel.unlistedNames()->setCurrentIndex(panel.unlistedNames()->findText(shown));
        panel.unlistedButton()->click();
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(FilePanelTest, EachPanelOffersTheNamesItsListLeavesOut)
{
    struct Row {
        QFileDialog::FileMode mode;
        QFileDialog::AcceptMode accept;
        QStringList offered; // pictures and, where a file is saved or a folder chosen, files are not
    };
    const Row rows[] = {
        { QFileDialog::ExistingFiles, QFileDialog::AcceptOpen,
            { "Bad\\xFF.xml", "Keller\\xE4/", "Twin\\xFD.xml", "Twin\\xFE.xml" } },
        { QFileDialog::AnyFile, QFileDialog::AcceptSave, { "Keller\\xE4/" } },
        { QFileDialog::Directory, QFileDialog::AcceptOpen, { "Keller\\xE4/" } },
    };
    for (const Row &row : rows) {
        auto panel = importPanel();
        panel->setFileMode(row.mode);
        panel->setAcceptMode(row.accept);
        panel->open();
        EXPECT_EQ(offered(*panel), row.offered) << int(row.mode);
        // The button says what it does with the first name: a folder is opened, a file chosen.
        EXPECT_EQ(panel->unlistedButton()->text(),
            row.offered[0].endsWith(u'/') ? QStringLiteral("Open Folder") : QStringLiteral("Choose"));
    }
}

TEST_F(FilePanelTest, AFileInAFolderWhoseNameIsNotTextIsChosenThroughTheRowBelowTheList)
{
    auto panel = importPanel();
    QSignalSpy accepted(panel.get(), &QDialog::accepted);
    panel->setDirectory(QDir::homePath());
    panel->open();
    EXPECT_EQ(offered(*panel), QStringList());
    // A folder's path typed in the name field is entered, as the panel does it.
    type(*panel, m_folder.path());
    panel->accept();
    EXPECT_EQ(offered(*panel).size(), 4);
    pick(*panel, QStringLiteral("Keller\\xE4/"));
    EXPECT_EQ(offered(*panel), QStringList { QStringLiteral("Alt\\xFF.xml") });
    EXPECT_EQ(accepted.count(), 0);
    pick(*panel, QStringLiteral("Alt\\xFF.xml"));
    ASSERT_EQ(accepted.count(), 1);
    ASSERT_EQ(panel->chosenPaths().size(), 1);
    EXPECT_EQ(opened(panel->chosenPaths()[0]), "Keller\xe4/Alt\xff.xml");
}

TEST_F(FilePanelTest, ATypedNameWithUFFFDReachesItsOneFileAndTwinsAreRefused)
{
    struct Row {
        QString typed;
        QByteArray opens; // empty: refused, the panel stays open and an alert names the twins
    };
    const Row rows[] = {
        { QStringLiteral("Plain.xml"), "Plain.xml" },
        { QStringLiteral("Bad\uFFFD.xml"), "Bad\xff.xml" },
        { QStringLiteral("Twin\uFFFD.xml"), "" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        AlertService::clearRecorded();
        auto panel = importPanel();
        panel->open();
        type(*panel, row.typed);
        panel->accept();
        if (row.opens.isEmpty()) {
            EXPECT_NE(panel->result(), QDialog::Accepted);
            ASSERT_EQ(AlertService::recorded().size(), 1);
            EXPECT_TRUE(
                AlertService::recorded()[0].message.contains(QStringLiteral("\u201cTwin\uFFFD.xml\u201d")));
            continue;
        }
        EXPECT_EQ(panel->result(), QDialog::Accepted);
        ASSERT_EQ(panel->chosenPaths().size(), 1);
        EXPECT_EQ(opened(panel->chosenPaths()[0]), row.opens);
        EXPECT_TRUE(AlertService::recorded().isEmpty());
    }
}

TEST_F(FilePanelTest, AFileSavedInAFolderWhoseNameIsNotTextLandsInIt)
{
    auto panel = importPanel();
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setNameFilter(QStringLiteral("Ingredient Pack (*.ing)"));
    panel->open();
    pick(*panel, QStringLiteral("Keller\\xE4/"));
    type(*panel, QStringLiteral("Pack.ing"));
    panel->accept();
    ASSERT_EQ(panel->result(), QDialog::Accepted);
    QFile pack(panel->chosenPaths().value(0));
    ASSERT_TRUE(pack.open(QIODevice::WriteOnly));
    pack.write("saved");
    pack.close();
    EXPECT_EQ(opened(panel->chosenPaths()[0]), "saved");
    // Read by its bytes, not through the link the panel answered.
    const int file = ::open(native().append("/Keller\xe4/Pack.ing").constData(), O_RDONLY);
    ASSERT_GE(file, 0);
    char bytes[16] = {};
    EXPECT_EQ(::read(file, bytes, sizeof bytes), 5);
    ::close(file);
    EXPECT_STREQ(bytes, "saved");
}

TEST_F(FilePanelTest, APanelOpensWhereTheLastOneWasElseInTheHomeFolderNeverWhereTheProgramStarted)
{
    // The program started from the test's folder.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    const auto back = qScopeGuard([&started] { QDir::setCurrent(started); });
    auto saved = [](const QString &folder) {
        FilePanel panel(nullptr, QStringLiteral("Select Folder for Exported Items"));
        panel.setAcceptMode(QFileDialog::AcceptSave);
        panel.setDirectory(folder);
        panel.open();
        type(panel, QStringLiteral("Pale.xml"));
        panel.accept();
        return panel.result() == QDialog::Accepted;
    };
    QTemporaryDir last;
    ASSERT_TRUE(saved(last.path()));
    EXPECT_EQ(FilePanel(nullptr, QString()).directory().absolutePath(), QDir(last.path()).absolutePath());
    ASSERT_TRUE(last.remove());
    EXPECT_EQ(FilePanel(nullptr, QString()).directory().absolutePath(), QDir::home().absolutePath())
        << "where the last panel was is gone";
}

TEST_F(FilePanelTest, ADropKeepsTheBytesOfItsAddresses)
{
    QWidget window;
    FileDrop drop(&window);
    QSignalSpy dropped(&drop, &FileDrop::filesDropped);
    const QByteArray folder = QUrl::fromLocalFile(m_folder.path()).toEncoded();
    struct Row {
        QByteArray list; // empty: a drop of text only
        QList<QByteArray> opens;
    };
    const Row rows[] = {
        // Encoded as file managers write it, and raw as some programs do (Qt's own drop data holds an
        // address as text, with U+FFFD for the byte, which is matched to the one file that reads so).
        { "file://localhost" + folder.mid(7) + "/Bad%FF.xml\r\n" + folder + "/Keller%E4/Alt\xff.xml\r\n",
            { "Bad\xff.xml", "Keller\xe4/Alt\xff.xml" } },
        { "", {} },
    };
    for (const Row &row : rows) {
        QMimeData data;
        data.setText(QStringLiteral("Bad.xml"));
        if (!row.list.isEmpty())
            data.setData(QStringLiteral("text/uri-list"), row.list);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        EXPECT_EQ(enter.isAccepted(), !row.opens.isEmpty());
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &dropEvent);
        if (row.opens.isEmpty()) {
            EXPECT_TRUE(dropped.isEmpty());
            continue;
        }
        ASSERT_EQ(dropped.size(), 1);
        const QStringList paths = dropped.takeFirst()[0].toStringList();
        QList<QByteArray> contents;
        for (const QString &path : paths)
            contents << opened(path);
        EXPECT_EQ(contents, row.opens);
    }
}
