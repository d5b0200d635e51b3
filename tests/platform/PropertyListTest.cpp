// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PropertyList.h"
#include "BinaryPlistBuilder.h"
#include "platform/BinaryPropertyListReader.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/ValueBounds.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <clocale>

namespace
{

using Format = PropertyList::Format;

// 1900-01-01 and 2100-01-01 00:00:00 UTC, outside libplist's 32-bit date range.
constexpr double k1900 = -3187296000.0;
// Dates count seconds from 2001-01-01 UTC. The 99 years up to 2100 hold 24 leap days, so 36,159
// days times 86,400 gives this value, past the signed 32-bit limit of 2,147,483,647.
constexpr double k2100 = 3124137600.0;

// Builds a fresh tree on each call, with the one date supplied by the caller. The XML form keeps
// whole seconds, so callers that compare a round trip through XML must pass a date without a
// fraction.
Value everyKind(double date)
{
    Value tree = Value::dictionary();
    tree.set("Bool", true);
    tree.set("False", false);
    tree.set("Integer", 42);
    tree.set("Negative", -7);
    // 2^40 needs more than 32 bits, so an integer narrowed on the way out or in would fail the
    // comparison.
    tree.set("Large", 1LL << 40);
    // A whole-number real: if the writer or the reader let it pass for the integer 1, the round
    // trip would lose its type.
    tree.set("Real", 1.0);
    // 0.1 has no exact binary form, so the XML text must carry enough digits to read back as the
    // very same double.
    tree.set("Fraction", 0.1);
    tree.set("Tiny", -2.5e-300);
    tree.set("String", QStringLiteral("Märzen <&> \"Bock\" ☃"));
    tree.set("Empty", "");
    tree.set("Date", Value::date(date));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. Four escaped bytes, a space and six letters make 11.
    tree.set("Data", QByteArray("\x00\x01\xfe\xff zymora", 11));
    tree.set("Array", Value::array({ 1, "two", 3.5, Value::array(), Value::dictionary() }));
    tree.set("Nested",
        Value::dictionary({ { "Hops", Value::array({ Value::dictionary({ { "Amount", "1.050000" } }) }) } }));
    return tree;
}

// Tests in this suite run once per format and get it from GetParam(), so an expectation here must
// hold for both XML and binary unless the test branches on the format.
class PropertyListFormats : public testing::TestWithParam<Format>
{
};

TEST_P(PropertyListFormats, EveryValueKindRoundTrips)
{
    const Value tree = everyKind(123456789.0);
    QString error;
    const QByteArray bytes = PropertyList::write(tree, GetParam(), &error);
    // An empty result is how write reports failure, with the reason in error. Stopping here keeps
    // a write failure from showing up as a confusing read failure.
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    const Value back = PropertyList::read(bytes, &error);
    ASSERT_TRUE(back.isDictionary()) << error.toStdString();
    // Compares the whole tree, nested containers included. The type checks below pin down the
    // kinds separately, so they do not depend on how strictly equality treats an integer against a
    // real.
    EXPECT_EQ(back, tree);
    // Integers and reals stay apart even where their values are equal.
    EXPECT_TRUE(back["Integer"].isInteger());
    EXPECT_TRUE(back["Real"].isReal());
    EXPECT_TRUE(back["Bool"].isBool());
    EXPECT_TRUE(back["Date"].isDate());
    EXPECT_TRUE(back["Data"].isData());
    // Containers come back mutable, all the way down.
    EXPECT_TRUE(back.isMutable());
    EXPECT_TRUE(back["Array"].isMutable());
    EXPECT_TRUE(back["Nested"]["Hops"][0].isMutable());
}

TEST_P(PropertyListFormats, DatesOutsideThe32BitRangeSurvive)
{
    // The last two sit on the reference date and one second before it, where the sign changes. All
    // five are whole seconds, so the XML form can carry them exactly.
    for (double date : { k1900, k2100, -63113904000.0 /* 0001-01-01 */, 0.0, -1.0 }) {
        const Value tree = Value::array({ Value::date(date) });
        const Value back = PropertyList::read(PropertyList::write(tree, GetParam()));
        EXPECT_EQ(back, tree) << date;
    }
}

TEST_P(PropertyListFormats, UidsReadBackAsUids)
{
    // The numbers need different widths: 0 and 5 fit one byte, 70000 needs more than two, and
    // 4000000000 fits 32 bits only when they are unsigned.
    const Value tree = Value::array({ PropertyList::uid(0), PropertyList::uid(5), PropertyList::uid(70000),
        PropertyList::uid(4000000000u) });
    const QByteArray bytes = PropertyList::write(tree, GetParam());
    const Value back = PropertyList::read(bytes);
    ASSERT_EQ(back, tree);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(PropertyList::isUid(back[i]));
    if (GetParam() == Format::Binary) {
        EXPECT_TRUE(bytes.contains(QByteArray("\x80\x05", 2))); // a real UID object, not a dictionary
    } else {
        // XML property lists have no element for a UID, so it travels as a dictionary with this
        // single key and has to be recognised again on reading.
        EXPECT_TRUE(bytes.contains("<key>CF$UID</key>"));
    }
}

TEST_P(PropertyListFormats, NullIsLeftOutOfDictionariesAndRefusedElsewhere)
{
    // A dictionary can drop a null entry without disturbing its other keys. Dropping one from an
    // array would move the later elements, so there the write fails instead, as it does for a null
    // root.
    Value tree = Value::dictionary({ { "Kept", 1 }, { "Missing", Value() } });
    const Value back = PropertyList::read(PropertyList::write(tree, GetParam()));
    EXPECT_EQ(back.keys(), QStringList { "Kept" });

    for (const Value &bad : { Value(), Value::array({ 1, Value() }) }) {
        QString error;
        EXPECT_TRUE(PropertyList::write(bad, GetParam(), &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST_P(PropertyListFormats, ATreeThatContainsItselfIsRefused)
{
    // The array ends up holding itself, so a writer that simply followed the children would never
    // finish. The refusal must come back as an empty result with a message.
    Value loop = Value::array();
    loop.append(loop);
    QString error;
    EXPECT_TRUE(PropertyList::write(loop, GetParam(), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    loop.clear(); // break the cycle so the test does not leak it
}

// The lambda supplies the readable suffix, so a failure is listed as, for example,
// Both/PropertyListFormats.UidsReadBackAsUids/XML instead of by index.
INSTANTIATE_TEST_SUITE_P(Both, PropertyListFormats, testing::Values(Format::XML, Format::Binary),
    [](const auto &info) { return info.param == Format::XML ? "XML" : "Binary"; });

TEST(PropertyList, BinaryDatesKeepMicrosecondsAndXmlKeepsWholeSeconds)
{
    // The binary form stores a date as a double, which is why the first check can ask for exact
    // equality. In XML the fraction goes: 725000000.123456 reads back as 725000000.
    const double date = 7.25e8 + 0.123456;
    const Value tree = Value::array({ Value::date(date), Value::date(-0.5) });
    EXPECT_EQ(PropertyList::read(PropertyList::write(tree, Format::Binary))[0].dateValue(), date);

    const QByteArray xml = PropertyList::write(tree, Format::XML);
    EXPECT_TRUE(xml.contains("<date>2023-12-23T04:53:20Z</date>")) << xml.constData();
    // Fractions round down, not towards zero: -0.5 becomes -1, the last second of 2000. Cutting
    // off the fraction would have given 2001-01-01T00:00:00Z.
    EXPECT_TRUE(xml.contains("<date>2000-12-31T23:59:59Z</date>")) << xml.constData();
    EXPECT_EQ(PropertyList::read(xml)[0].dateValue(), 7.25e8);
}

TEST(PropertyList, XmlFromOtherWritersReads)
{
    // Date tags also stand inside a comment and a CDATA section here. Neither is a date element,
    // so a reader that searched the raw text for dates would trip over the first or spoil the
    // second.
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- a comment with <date>nonsense</date> in it -->
<dict>
	<key>Brewed</key>
	<date>1900-01-01T00:00:00Z</date>
	<key>Ready</key>
	<date>2100-01-01T00:00:00Z</date>
	<key>Note</key>
	<string><![CDATA[<date>not a date</date>]]></string>
	<key>Gravity</key>
	<real>1.05</real>
	<key>Ref</key>
	<dict><key>CF$UID</key><integer>3</integer></dict>
</dict>
</plist>
)";
    QString error;
    const Value v = PropertyList::read(xml, &error);
    ASSERT_TRUE(v.isDictionary()) << error.toStdString();
    EXPECT_EQ(v["Brewed"], Value::date(k1900));
    EXPECT_EQ(v["Ready"], Value::date(k2100));
    // CDATA content is plain text, so the tags inside it must come back as characters of the
    // string.
    EXPECT_EQ(v["Note"].toString(), "<date>not a date</date>");
    EXPECT_EQ(v["Gravity"].doubleValue(), 1.05);
    EXPECT_EQ(PropertyList::uidValue(v["Ref"]), 3);
}

TEST(PropertyList, RealsReadInTheCLocaleWhateverTheUsersLocale)
{
    // Called with a null pointer, setlocale only reports the current locale. The name is copied
    // into a string because a later call may overwrite the storage it points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // German writes the decimal separator as a comma, so locale-dependent number code would
    // misread or miswrite 1.25. A failed setlocale changes nothing, so leaving here needs no
    // restore.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the set-up generates de_DE.UTF-8";
    const Value tree = Value::array({ 1.25, -0.001 });
    const Value viaXml = PropertyList::read(PropertyList::write(tree, Format::XML));
    // Hand-written input checks the reader by itself. In the round trip above, a writer and a
    // reader that both used commas would agree with each other and hide the mistake.
    const Value viaText = PropertyList::read("<plist><array><real>1.25</real></array></plist>");
    // Restored before the results are checked, so that neither failure output nor later tests run
    // under the German locale.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(viaXml, tree);
    EXPECT_EQ(viaText[0].doubleValue(), 1.25);
}

TEST(PropertyList, BadInputGivesNullAndAMessage)
{
    using namespace BinaryPlistBuilder;
    // Half of this list serves as a broken case below. A binary list ends in a trailer that
    // locates its objects, so cutting off the second half removes what the reader needs to start.
    const QByteArray good = PropertyList::write(everyKind(1.0), Format::Binary);
    const QByteArray goodXml = PropertyList::write(everyKind(1.0), Format::XML);

    // A chain of 2,001 arrays, each but the last holding the next. Object numbers run up to 2,000,
    // more than one byte can express, hence the 2 given here and to build.
    QList<QByteArray> deep;
    for (int i = 0; i < 2000; ++i)
        deep.append(array({ quint64(i + 1) }, 2));
    deep.append(array({}, 2));

    QList<QByteArray> bomb; // 60 levels of two references to the next level: 2^60 values expanded
    for (int i = 0; i < 60; ++i)
        bomb.append(array({ quint64(i + 1), quint64(i + 1) }));
    // The object that ends the chain: the integer 1 in a one-byte form. The whole list is 61 small
    // objects, so its size in bytes gives no hint of the expansion.
    bomb.append(QByteArray("\x10\x01", 2));

    QByteArray deepXml = "<plist>";
    for (int i = 0; i < 5000; ++i)
        deepXml += "<array>";

    // Each case must yield null and a message, and its name labels a failure. In the hand-built
    // ones, array takes object numbers: array({ 1 }) and array({ 0 }) hold each other, and array({
    // 7 }) points past a list of one object.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "text", "not a property list" },
        { "truncated binary", good.left(good.size() / 2) },
        { "header only", "bplist00" },
        { "truncated XML", goodXml.left(goodXml.size() / 2) },
        { "cycle", build({ array({ 1 }), array({ 0 }) }) },
        { "self reference", build({ array({ 0 }) }) },
        { "null root", build({ QByteArray(1, '\0') }) },
        { "reference past the end", build({ array({ 7 }) }) },
        { "count larger than the data",
            build({ QByteArray("\xAF\x13\x7f\xff\xff\xff\xff\xff\xff\xff", 10) }) },
        { "deep nesting", build(deep, 0, 2) },
        { "shared-object bomb", build(bomb) },
        { "deep XML", deepXml },
        { "bad XML date", "<plist><date>yesterday</date></plist>" },
        { "empty XML date", "<plist><date/></plist>" },
        // Closings with nothing open, before the nesting they would hide from a count.
        { "unmatched XML closings",
            "<plist>" + QByteArray("</array>").repeated(600) + QByteArray("<array>").repeated(600)
                + QByteArray("</array>").repeated(600) + "</plist>" },
        { "document type subset", "<!DOCTYPE plist [<!ENTITY a \"b\">]><plist><string>&a;</string></plist>" },
    };
    for (const auto &c : cases) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy the
        // check for this one.
        QString error;
        EXPECT_TRUE(PropertyList::read(c.bytes, &error).isNull()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    // The hand-built layouts are sound apart from their one fault.
    EXPECT_EQ(
        PropertyList::read(build({ array({ 1, 1 }), QByteArray("\x10\x05", 2) })), Value::array({ 5, 5 }));
}

// One bound on the values a list may make holds for every reader: binary lists counting their
// shared objects at each place, XML lists, and keyed archives in either form. The archiver never
// writes an archive the reader would refuse.
TEST(PropertyList, EveryReaderHoldsToOneBoundOnValues)
{
    using namespace BinaryPlistBuilder;
    // The cases built from this constant follow it if it changes. The fixed ones do not: they need
    // it to lie from 131,071 up to 262,142, and the archives at the end narrow that further.
    const qint64 bound = PropertyList::kMaxExpandedValues;
    // Levels of two references to the next level: 2^(levels + 1) - 1 values expanded.
    const auto shared = [](int levels) {
        QList<QByteArray> objects;
        for (int i = 0; i < levels; ++i)
            objects.append(array({ quint64(i + 1), quint64(i + 1) }));
        objects.append(QByteArray("\x10\x01", 2));
        return build(objects);
    };
    // An array of that many values, the array itself one more.
    const auto xmlArray = [](qint64 values) {
        // The array counts as a value too, hence the minus one: xmlArray(3) writes two elements,
        // and xmlArray(bound) lands exactly on the bound.
        return "<plist><array>" + QByteArray("<true/>").repeated(values - 1) + "</array></plist>";
    };
    // The start of a keyed archive whose root refers to object 1, the first string appended after
    // $null. The root therefore resolves, and the number of objects is what is left to refuse.
    const QByteArray archiveHead = "<plist><dict><key>$archiver</key><string>NSKeyedArchiver</string>"
                                   "<key>$version</key><integer>100000</integer><key>$top</key><dict>"
                                   "<key>root</key><dict><key>CF$UID</key><integer>1</integer></dict></dict>"
                                   "<key>$objects</key><array><string>$null</string>";
    const struct {
        const char *name;
        QByteArray bytes;
        bool reads;
    } cases[] = {
        { "shared, 131,071 values", shared(16), true }, // 2^17 - 1
        { "shared, 262,143 values", shared(17), false }, // 2^18 - 1
        { "XML at the bound", xmlArray(bound), true },
        { "XML past the bound", xmlArray(bound + 1), false },
        { "XML archive past the bound",
            archiveHead + QByteArray("<string>x</string>").repeated(bound) + "</array></dict></plist>",
            false },
    };
    for (const auto &c : cases) {
        QString error;
        // Archives are told apart by their opening text and go through the unarchiver; the other
        // cases are read as plain lists. A new archive case must begin with the same characters to
        // take this path.
        const Value read = c.bytes.startsWith("<plist><dict><key>$archiver")
            ? KeyedUnarchiver::unarchivedValue(c.bytes, KeyedUnarchiver::valueClasses(), &error)
            : PropertyList::read(c.bytes, &error);
        EXPECT_EQ(!read.isNull(), c.reads) << c.name;
        if (!c.reads) {
            // Looks for the shared wording within the message, so a reader may put its own words
            // around it. It also proves that the bound, not some other fault, caused the refusal.
            EXPECT_TRUE(error.contains(ValueBounds::tooManyValues())) << c.name << " " << error.toStdString();
        }
    }
    // A reader held to a bound of its own names that bound: 2^11 - 1 = 2,047 values, past 1,000.
    BinaryPropertyListReader reader;
    QString ownBoundError;
    // The limit is enforced by open itself, before a caller asks for a value. Ten levels are far
    // below the depth limit, so the count of values is what fails.
    EXPECT_FALSE(reader.open(shared(10), PropertyList::kMaxDepth, 1000, &ownBoundError));
    EXPECT_EQ(ownBoundError, "it makes more than 1000 values");
    // An empty dictionary is one value of the tree and eight of its archive: 20,000 archive and
    // read back, 60,000 are refused by the archiver itself.
    for (const int count : { 20'000, 60'000 }) {
        // At eight values for each dictionary, 20,000 make about 160,000 and 60,000 about 480,000,
        // on either side of the bound. The tree itself stays well below it both times.
        Value tree = Value::array();
        for (int i = 0; i < count; ++i)
            tree.append(Value::dictionary());
        QString error;
        const QByteArray archive = KeyedArchiver::archivedData(tree, Format::Binary, &error);
        EXPECT_EQ(archive.isEmpty(), count > 20'000) << count;
        if (!archive.isEmpty()) {
            // Reading the archive back shows that what the archiver agrees to write, the
            // unarchiver also accepts under its own count.
            EXPECT_EQ(KeyedUnarchiver::unarchivedValue(archive).size(), count);
        }
    }
}

TEST(PropertyList, FilesAreWrittenWhole)
{
    const QString path = QDir(TestSupport::homeFolder()).filePath("Recipe.plist");
    const Value tree = everyKind(5.0);
    QString error;
    ASSERT_TRUE(PropertyList::writeFile(path, tree, Format::XML, &error)) << error.toStdString();
    EXPECT_EQ(PropertyList::readFile(path, &error), tree);

    // A failed write leaves the earlier file as it was.
    EXPECT_FALSE(PropertyList::writeFile(path, Value::array({ Value() }), Format::XML, &error));
    EXPECT_EQ(PropertyList::readFile(path), tree);

    EXPECT_TRUE(PropertyList::readFile(path + ".missing", &error).isNull());
    // The message must name the file, so that a failed read can be traced to its path.
    EXPECT_TRUE(error.contains("Recipe.plist.missing"));
}

// A list read whole is read only up to 32 MiB (33,554,432 bytes), whatever it holds: one long text
// costs as much as many values. A byte more is refused before anything is read.
TEST(PropertyList, AListReadWholeIsHeldToItsSize)
{
    const QString path = QDir(TestSupport::homeFolder()).filePath("Hops.plist");
    QFile file(path);
    // Truncate discards what an earlier run may have left, so the size set below is exact.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<plist><dict><key>Notes</key><string>");
    // 32 × 1,024 × 1,024 is 33,554,432, so this is one byte over the limit.
    ASSERT_TRUE(file.resize(33'554'433)); // the rest unwritten: only the size is asked
    file.close();
    for (const bool storeList : { false, true }) {
        QString error;
        const Value read = storeList ? PropertyList::readStoreListFile(path, &error)
                                     : PropertyList::readFile(path, &error);
        EXPECT_TRUE(read.isNull()) << storeList;
        // The exact text matters: the string is never closed, so a reader that went on to parse
        // the file would also return null, but with a different message.
        EXPECT_EQ(error, "The property list is larger than the 32 MB a list may be.") << storeList;
    }
    // Removed by its path so that a file of this size does not stay in the home folder the tests
    // use.
    QFile::remove(path);
}

} // namespace
