// SPDX-License-Identifier: GPL-3.0-or-later
// Names that are not UTF-8 reach their files whichever way they come in: as the system's bytes, as a
// panel's text with U+FFFD for the bytes, or as a dropped list of addresses. Each file here holds its
// own path below the folder, so the test sees which file a path opened.
#include "platform/ReadablePaths.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QList<QByteArray> kEntries { "Plain.xml", "Bad\xff.xml", "Twin\xfe.xml", "Twin\xfd.xml",
    "Ma\xcc\x88rzen.xml", "M\xc3\xa4rzen.xml", "Keller\xe4/", "Keller\xe4/Pils.xml", "Keller\xe4/Alt\xff.xml",
    "Keller\xe4/New.ing" };

class ReadablePathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        TestSupport::makeNativeEntries(
            QFile::encodeName(m_folder.path()), kEntries.mid(0, kEntries.size() - 1));
    }
    void TearDown() override
    {
        TestSupport::removeNativeEntries(QFile::encodeName(m_folder.path()), kEntries);
    }

    QByteArray native(const QByteArray &name) const
    {
        return QFile::encodeName(m_folder.path()) + '/' + name;
    }
    QString text(const QString &name) const { return m_folder.path() + u'/' + name; }
    // The contents of the file a path opens: the name below the folder it was made with.
    static QByteArray opened(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(nothing)");
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(ReadablePathsTest, APanelsTextReachesTheOneEntryThatReadsSoAndRefusesToGuess)
{
    using Outcome = ReadablePaths::Choice::Outcome;
    struct Row {
        QString chosen;
        bool lastMayBeNew;
        Outcome outcome;
        QByteArray opens; // what the chosen path opens; empty when it names no file yet
    };
    const QString nfd = QStringLiteral("Ma\u0308rzen.xml"), nfc = QStringLiteral("M\u00e4rzen.xml");
    const Row rows[] = {
        { QStringLiteral("Plain.xml"), false, Outcome::AsGiven, "Plain.xml" },
        // Combining characters are text: each form opens its own file, neither is normalised.
        { nfd, false, Outcome::AsGiven, "Ma\xcc\x88rzen.xml" },
        { nfc, false, Outcome::AsGiven, "M\xc3\xa4rzen.xml" },
        { QStringLiteral("Bad\uFFFD.xml"), false, Outcome::Reached, "Bad\xff.xml" },
        { QStringLiteral("Twin\uFFFD.xml"), false, Outcome::Ambiguous, "(nothing)" },
        { QStringLiteral("Keller\uFFFD/Pils.xml"), false, Outcome::Reached, "Keller\xe4/Pils.xml" },
        { QStringLiteral("Keller\uFFFD/Alt\uFFFD.xml"), false, Outcome::Reached, "Keller\xe4/Alt\xff.xml" },
        { QStringLiteral("Keller\uFFFD/New.ing"), true, Outcome::Reached, "" },
        { QStringLiteral("Keller\uFFFD/New.ing"), false, Outcome::AsGiven, "(nothing)" },
        { QStringLiteral("Gone\uFFFD.xml"), false, Outcome::AsGiven, "(nothing)" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.chosen.toStdString());
        const ReadablePaths::Choice choice = ReadablePaths::choose(text(row.chosen), row.lastMayBeNew);
        EXPECT_EQ(choice.outcome, row.outcome);
        if (!row.opens.isEmpty()) {
            EXPECT_EQ(opened(choice.path), row.opens);
        }
        if (row.outcome != Outcome::Reached) {
            EXPECT_EQ(choice.path, text(row.chosen));
        }
        if (row.outcome == Outcome::Ambiguous) {
            EXPECT_EQ(choice.folder, m_folder.path());
            EXPECT_EQ(choice.name, QStringLiteral("Twin\uFFFD.xml"));
        }
    }

    // A file made at a new name in a folder whose name is not text is made in that folder.
    QFile made(ReadablePaths::choose(text(QStringLiteral("Keller\uFFFD/New.ing")), true).path);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    struct stat status;
    EXPECT_EQ(::stat(native("Keller\xe4/New.ing").constData(), &status), 0);
}

TEST_F(ReadablePathsTest, TheSystemsBytesAndAddressesKeepNamesThatAreNotText)
{
    const QString badFile = ReadablePaths::forNativePath(native("Bad\xff.xml"));
    EXPECT_TRUE(badFile.endsWith(QStringLiteral("/Bad_.xml")));
    EXPECT_EQ(ReadablePaths::shownFileName(badFile), QStringLiteral("Bad\\xFF.xml"));
    EXPECT_EQ(opened(badFile), "Bad\xff.xml");
    const QString inBadFolder = ReadablePaths::forNativePath(native("Keller\xe4/Pils.xml"));
    EXPECT_TRUE(inBadFolder.endsWith(QStringLiteral("/Keller_/Pils.xml")));
    EXPECT_EQ(ReadablePaths::shownFileName(inBadFolder), QStringLiteral("Pils.xml"));
    EXPECT_EQ(opened(inBadFolder), "Keller\xe4/Pils.xml");
    EXPECT_EQ(
        ReadablePaths::forNativePath(native("M\xc3\xa4rzen.xml")), text(QStringLiteral("M\u00e4rzen.xml")));
    EXPECT_EQ(
        opened(ReadablePaths::forNativePath(native("Keller\xe4/Alt\xff.xml"))), "Keller\xe4/Alt\xff.xml");

    // An address's percent-encoding keeps the bytes; an address made from the text of U+FFFD is matched.
    const QByteArray folderAddress = QUrl::fromLocalFile(m_folder.path()).toEncoded();
    const ReadablePaths::Choice fromBytes
        = ReadablePaths::choose(QUrl::fromEncoded(folderAddress + "/Twin%FD.xml"));
    EXPECT_EQ(fromBytes.outcome, ReadablePaths::Choice::Outcome::Reached);
    EXPECT_EQ(opened(fromBytes.path), "Twin\xfd.xml");
    EXPECT_EQ(ReadablePaths::choose(QUrl::fromLocalFile(text(QStringLiteral("Twin\uFFFD.xml")))).outcome,
        ReadablePaths::Choice::Outcome::Ambiguous);

    // A drop's list as file managers write it: encoded, raw, on "localhost"; other hosts and schemes are
    // no local files.
    const QByteArray list
        = "# dropped\r\nfile:///srv/a%FFb.xml\r\nfile://localhost/srv/M%C3%A4rzen%20x.xml\r\n"
          "file://brewhouse/srv/c.xml\r\nhttps://example.org/d.xml\r\nfile:///srv/raw\xfe.xml\r\n";
    EXPECT_EQ(ReadablePaths::nativePathsOfUriList(list),
        QList<QByteArray>({ "/srv/a\xff"
                            "b.xml",
            "/srv/M\xc3\xa4rzen x.xml", "/srv/raw\xfe.xml" }));

    EXPECT_EQ(ReadablePaths::entriesNotText(QFile::encodeName(m_folder.path())),
        QList<ReadablePaths::Entry>({ { "Bad\xff.xml", false }, { "Keller\xe4", true },
            { "Twin\xfd.xml", false }, { "Twin\xfe.xml", false } }));
}

TEST(ReadablePaths, ANameIsShownWithEachByteThatIsNotTextWrittenOut)
{
    const std::pair<QByteArray, QString> rows[] = {
        { "Bad\xff.xml", QStringLiteral("Bad\\xFF.xml") },
        { "Ma\xcc\x88rzen", QStringLiteral("Ma\u0308rzen") },
        { "caf\xc3\xa9\xe9", QStringLiteral("caf\u00e9\\xE9") },
        { "\xed\xa0\x80x", QStringLiteral("\\xED\\xA0\\x80x") }, // a surrogate, which UTF-8 may not carry
        { "\xf4\x90\x80\x80", QStringLiteral("\\xF4\\x90\\x80\\x80") }, // past U+10FFFF
        { "\xe0\x80\xaf", QStringLiteral("\\xE0\\x80\\xAF") }, // "/" written long
        { "cut\xc3", QStringLiteral("cut\\xC3") },
        { "line\nbreak", QStringLiteral("line\\x0Abreak") },
        { "\xf0\x9f\x8d\xba", QStringLiteral("\U0001F37A") },
    };
    for (const auto &[name, shown] : rows)
        EXPECT_EQ(ReadablePaths::shownName(name), shown) << name.toHex().toStdString();
}

TEST(ReadablePaths, TheFoldersTheProgramKeepsItsDataInAreNamedWhenTheirNamesAreNotText)
{
    const QByteArray home = qgetenv("HOME"), data = qgetenv("XDG_DATA_HOME"),
                     cache = qgetenv("XDG_CACHE_HOME");
    EXPECT_EQ(ReadablePaths::environmentFoldersNotText(), QStringList());
    qputenv("HOME", "/home/M\xe4rzen");
    qputenv("XDG_DATA_HOME", "/home/Ma\xcc\x88rzen/.local/share"); // combining characters are text
    qputenv("XDG_CACHE_HOME", "/var/cache/\xff\xfe");
    const QStringList named = ReadablePaths::environmentFoldersNotText();
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_CACHE_HOME", cache);
    EXPECT_EQ(named,
        QStringList({ QStringLiteral("HOME (/home/M\\xE4rzen)"),
            QStringLiteral("XDG_CACHE_HOME (/var/cache/\\xFF\\xFE)") }));
}
