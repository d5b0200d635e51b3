// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace
{

using Format = PropertyList::Format;

// A reference to entry n of the "$objects" table, the form in which an archive's objects point at
// one another.
Value uidOf(int n)
{
    return PropertyList::uid(quint32(n));
}

// The chain runs from the class itself up to NSObject. The tests use this both as the entry
// expected from the archiver and as a part of hand-made tables.
Value classDescriptor(const QString &name, const QStringList &chain)
{
    return Value::dictionary({ { "$classname", name }, { "$classes", Value::arrayFrom(chain) } });
}

// An archive frame around a hand-made "$objects" table.
QByteArray frame(const Value &objects, const Value &root = uidOf(1))
{
    // Writes the property list directly, without KeyedArchiver, so that a table can hold faults
    // the archiver would not produce. The root defaults to entry 1 because entry 0 is the place of
    // "$null".
    return PropertyList::write(
        Value::dictionary({ { "$archiver", "NSKeyedArchiver" }, { "$version", 100000 },
            { "$top", Value::dictionary({ { "root", root } }) }, { "$objects", objects } }),
        Format::Binary);
}

// The sample most tests here archive: text, integers, reals, booleans, dates, data and a null, in
// nested containers of which some are fixed and some mutable. Several tests name its entries and
// their exact values, so a change here has to be carried into their expected results.
Value recipeLike()
{
    Value frozen = Value::array(false);
    frozen.append("fixed");
    Value hop = Value::dictionary({ { "Name", "Hallertau" }, { "Amount", "28.349523" }, { "Alpha", 4.5 } });
    Value recipe = Value::dictionary();
    recipe.set("Title", QStringLiteral("Märzen ☃"));
    recipe.set("Count", 3);
    recipe.set("Negative", -12);
    // A whole number held as a real, which must not come back as an integer.
    recipe.set("Real", 2.0);
    recipe.set("Flag", true);
    recipe.set("Off", false);
    recipe.set("Brewed", Value::date(725000000.123456));
    // Dates count seconds from the start of 2001, so earlier ones are negative: 1900 lies 36,890
    // days before, times 86,400 seconds.
    recipe.set("Old", Value::date(-3187296000.0)); // 1900
    recipe.set("Future", Value::date(3124137600.0)); // 2100
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    recipe.set("Image", QByteArray("\x89PNG\x00\x01", 6));
    recipe.set("HopIngredients", Value::array({ hop, hop.duplicate() }));
    recipe.set("Frozen", frozen);
    recipe.set("Fixed", Value::dictionary(false));
    // The null has to keep its place, or "three" would move up to index 1.
    recipe.set("Gaps", Value::array({ 1, Value(), "three" }));
    return recipe;
}

// The parameter is the property list format, so each TEST_P of this suite runs once for XML and
// once for binary.
class KeyedArchiveFormats : public testing::TestWithParam<Format>
{
};

TEST_P(KeyedArchiveFormats, ValueTreesRoundTripWithTheirMutability)
{
    const Value recipe = recipeLike();
    QString error;
    const QByteArray bytes = KeyedArchiver::archivedData(recipe, GetParam(), &error);
    ASSERT_FALSE(bytes.isEmpty()) << error.toStdString();
    const Value back = KeyedUnarchiver::unarchivedValue(bytes, KeyedUnarchiver::valueClasses(), &error);
    ASSERT_TRUE(back.isDictionary()) << error.toStdString();

    // Dates travel as "NS.time" reals, so even XML archives keep their microseconds.
    EXPECT_EQ(back, recipe);
    // Mutability and number kinds are checked one by one, so the test does not depend on whether
    // equality takes them into account. Both ways are covered: mutable containers at the root and
    // below it, and fixed ones inside a mutable parent.
    EXPECT_TRUE(back.isMutable());
    EXPECT_TRUE(back["HopIngredients"][0].isMutable());
    EXPECT_FALSE(back["Frozen"].isMutable());
    EXPECT_FALSE(back["Fixed"].isMutable());
    EXPECT_TRUE(back["Real"].isReal());
    EXPECT_TRUE(back["Count"].isInteger());
    EXPECT_TRUE(back["Flag"].isBool());
    EXPECT_TRUE(back["Gaps"][1].isNull());
}

// The lambda names the runs XML and Binary in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Both, KeyedArchiveFormats, testing::Values(Format::XML, Format::Binary),
    [](const auto &info) { return info.param == Format::XML ? "XML" : "Binary"; });

// A reader of a few parts of a large archive decodes those alone; what it skips is not checked
// either, so an entry of a class it does not allow stops only a reader that reads it.
TEST(KeyedArchive, SelectedEntriesDecodeAlone)
{
    const Value recipe = recipeLike();
    const QByteArray bytes = KeyedArchiver::archivedData(recipe);
    QString error;
    const struct {
        // The first list picks entries of the root, the second picks entries of the dictionaries
        // below it. Empty means something different in each: an empty second list keeps nested
        // dictionaries whole, while an empty first list selects nothing, so the last case gives an
        // empty dictionary.
        KeyedUnarchiveSelection selection;
        Value expected;
    } cases[] = {
        { { { "HopIngredients", "Title", "Not There" }, {} },
            Value::dictionary({ { "Title", QStringLiteral("Märzen ☃") },
                { "HopIngredients", recipe["HopIngredients"] } }) },
        // Of the hops (two levels down) only the chosen entries; the root's own entries are whole.
        { { { "HopIngredients", "Title", "Gaps" }, { "Amount", "Name", "Title" } },
            Value::dictionary({ { "Title", QStringLiteral("Märzen ☃") },
                { "Gaps", Value::array({ 1, Value(), "three" }) },
                { "HopIngredients",
                    Value::array({ Value::dictionary({ { "Name", "Hallertau" }, { "Amount", "28.349523" } }),
                        Value::dictionary({ { "Name", "Hallertau" }, { "Amount", "28.349523" } }) }) } }) },
        { { {}, { "Amount" } }, Value::dictionary() },
    };
    for (const auto &[selection, expected] : cases) {
        error.clear();
        EXPECT_EQ(
            KeyedUnarchiver::unarchivedEntries(bytes, selection, KeyedUnarchiver::valueClasses(), &error),
            expected)
            << selection.rootKeys.join(',').toStdString() << " " << error.toStdString();
        // A selected key the archive does not have, such as "Not There", is left out of the result
        // and is no error.
        EXPECT_TRUE(error.isEmpty());
    }

    // Keys that are not plain ASCII lie in the table as UTF-16: a selected key is told apart from
    // a neighbour that differs by one accent, whichever of the two is chosen.
    Value accented = recipe.mutableCopy();
    // Stands beside the plain "Title" in the same dictionary, so a comparison that dropped or
    // mangled the accent would pick the wrong entry or both. The last case below asks for another
    // letter case and for a mere beginning of the key, and neither may match.
    accented.set(QStringLiteral("Tïtle"), Value("accented"));
    const QByteArray accentedBytes = KeyedArchiver::archivedData(accented);
    const struct {
        QStringList keys;
        Value expected;
    } spellings[] = {
        { { "Title" }, Value::dictionary({ { "Title", QStringLiteral("Märzen ☃") } }) },
        { { QStringLiteral("Tïtle") }, Value::dictionary({ { QStringLiteral("Tïtle"), "accented" } }) },
        { { QStringLiteral("Tïtle"), "Title" },
            Value::dictionary(
                { { "Title", QStringLiteral("Märzen ☃") }, { QStringLiteral("Tïtle"), "accented" } }) },
        { { "title", "Titl" }, Value::dictionary() },
    };
    for (const auto &[keys, expected] : spellings) {
        error.clear();
        EXPECT_EQ(KeyedUnarchiver::unarchivedEntries(
                      accentedBytes, { keys, {} }, KeyedUnarchiver::valueClasses(), &error),
            expected)
            << keys.join(',').toStdString() << " " << error.toStdString();
    }

    // With NSDate not allowed, reading the whole recipe fails on its dates. The title alone can
    // still be read, because the dates are not reached, and choosing "Brewed" brings the failure
    // back.
    QStringList noDates = KeyedUnarchiver::valueClasses();
    noDates.removeAll("NSDate");
    EXPECT_TRUE(KeyedUnarchiver::unarchivedValue(bytes, noDates, &error).isNull());
    EXPECT_TRUE(error.contains("NSDate")) << error.toStdString();
    // Cleared because the refused reading above left its message here, and the check after the
    // next call expects none.
    error.clear();
    EXPECT_EQ(
        KeyedUnarchiver::unarchivedEntries(bytes, { { "Title" }, {} }, noDates, &error)["Title"].toString(),
        QStringLiteral("Märzen ☃"));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(KeyedUnarchiver::unarchivedEntries(bytes, { { "Brewed" }, {} }, noDates, &error).isNull());
    EXPECT_TRUE(error.contains("NSDate")) << error.toStdString();

    // Only a dictionary root has entries; a damaged archive says why it cannot be read.
    const struct {
        // Half of a binary property list lacks the trailer at its end, which says where the table
        // of offsets and the top object lie, so nothing of it can be read. The other two archives
        // are sound and fail only for the kind of their root.
        QByteArray bytes;
        const char *message;
    } refused[] = {
        { KeyedArchiver::archivedData(Value::array({ "Title" })), "not a dictionary" },
        { KeyedArchiver::archivedData(Value()), "not a dictionary" },
        { bytes.left(bytes.size() / 2), "not a property list" },
    };
    for (const auto &[archive, message] : refused) {
        error.clear();
        EXPECT_TRUE(KeyedUnarchiver::unarchivedEntries(
            archive, { { "Title" }, {} }, KeyedUnarchiver::valueClasses(), &error)
                        .isNull());
        EXPECT_TRUE(error.contains(message)) << message << ": " << error.toStdString();
    }
}

TEST(KeyedArchive, ASelectionChecksOnlyWhatItReaches)
{
    // A malformed object in an entry the selection leaves out costs the reading nothing; one it
    // reaches fails the reading, as it fails reading the whole archive.
    Value recipe = recipeLike();
    // The text occurs nowhere else in the recipe, so the search below finds this object's bytes
    // and no others.
    recipe.set("Notes", "unread note");
    QByteArray bytes = KeyedArchiver::archivedData(recipe);
    const qsizetype text = bytes.indexOf("unread note");
    // Without this a failed search, which gives -1, would lead to an access before the start of
    // the array.
    ASSERT_GT(text, 0);
    // The byte before a short text in a binary property list holds its kind in the upper half and
    // its length in the lower: 0x50 + 11 = 0x5b. The check makes sure that the byte replaced next
    // is this marker.
    ASSERT_EQ(uchar(bytes[text - 1]), 0x5b); // ASCII text of 11 characters
    // Only one byte changes and none moves, so the offsets of all other objects stay right and the
    // damage is confined to this one.
    bytes[text - 1] = char(0xf0); // a marker of no kind

    const struct {
        KeyedUnarchiveSelection selection;
        Value expected; // null: refused as malformed
    } cases[] = {
        { { { "Title" }, {} }, Value::dictionary({ { "Title", QStringLiteral("Märzen ☃") } }) },
        { { { "HopIngredients" }, { "Name" } },
            Value::dictionary({ { "HopIngredients",
                Value::array({ Value::dictionary({ { "Name", "Hallertau" } }),
                    Value::dictionary({ { "Name", "Hallertau" } }) }) } }) },
        { { { "Title", "Notes" }, {} }, Value() },
        { { { "Notes" }, {} }, Value() },
    };
    for (const auto &[selection, expected] : cases) {
        QString error;
        const Value read
            = KeyedUnarchiver::unarchivedEntries(bytes, selection, KeyedUnarchiver::valueClasses(), &error);
        EXPECT_EQ(read, expected) << selection.rootKeys.join(',').toStdString();
        // Checks both directions at once: the message must speak of a malformed object exactly
        // when no value is expected.
        EXPECT_EQ(error.contains("malformed"), expected.isNull()) << error.toStdString();
    }
    QString error;
    // Reading the whole archive reaches the damaged note and must therefore fail.
    EXPECT_TRUE(KeyedUnarchiver::unarchivedValue(bytes, KeyedUnarchiver::valueClasses(), &error).isNull());
    EXPECT_TRUE(error.contains("malformed")) << error.toStdString();
}

TEST(KeyedArchive, LayoutIsThePlatformArchiversLayout)
{
    Value root = Value::dictionary(
        { { "Name", "IPA" }, { "Tags", Value::array({ "IPA", "hoppy" }) }, { "When", Value::date(10.5) } });
    // Read back as a plain property list and not through the unarchiver, so that a mistake the
    // writer and the reader had in common would still show.
    const Value archive = PropertyList::read(KeyedArchiver::archivedData(root));
    ASSERT_TRUE(archive.isDictionary());
    EXPECT_EQ(archive["$archiver"].toString(), "NSKeyedArchiver");
    EXPECT_TRUE(archive["$version"].isInteger());
    EXPECT_EQ(archive["$version"].intValue(), 100000);
    const Value objects = archive["$objects"];
    EXPECT_EQ(objects[0].toString(), "$null");
    // The root is found by following "$top", so the test does not depend on which index the
    // archiver gives it.
    const int rootIndex = int(PropertyList::uidValue(archive["$top"]["root"]));
    const Value top = objects[rootIndex];
    // These stop the test before the fixed indexes used below could run past a shorter list.
    ASSERT_EQ(top["NS.keys"].size(), 3);
    ASSERT_EQ(top["NS.objects"].size(), 3);

    // Follows a reference to the entry it names. Nearly every field of an archived container is
    // such a reference, so the checks below go through this step.
    auto object = [&](const Value &ref) { return objects[int(PropertyList::uidValue(ref))]; };
    EXPECT_EQ(object(top["$class"]),
        classDescriptor("NSMutableDictionary", { "NSMutableDictionary", "NSDictionary", "NSObject" }));
    // Keys and text stand inline; equal text is stored once ("IPA" as value and as array element).
    QStringList keys;
    for (const Value &ref : top["NS.keys"].items())
        keys << object(ref).toString();
    EXPECT_EQ(keys, (QStringList { "Name", "Tags", "When" }));
    // "NS.objects" runs parallel to "NS.keys". The order Name, Tags, When has just been checked,
    // so index 1 is the array and index 2 the date.
    const Value tags = object(top["NS.objects"][1]);
    EXPECT_EQ(object(tags["$class"]),
        classDescriptor("NSMutableArray", { "NSMutableArray", "NSArray", "NSObject" }));
    // Compares the references and not the texts: two stored copies of "IPA" would be equal as text
    // but have different indexes.
    EXPECT_EQ(PropertyList::uidValue(tags["NS.objects"][0]), PropertyList::uidValue(top["NS.objects"][0]));
    const Value date = object(top["NS.objects"][2]);
    EXPECT_TRUE(date["NS.time"].isReal());
    // 10.5 has an exact binary form, so an exact comparison is sound here.
    EXPECT_EQ(date["NS.time"].doubleValue(), 10.5);
    EXPECT_EQ(object(date["$class"]), classDescriptor("NSDate", { "NSDate", "NSObject" }));

    const Value nullRoot = PropertyList::read(KeyedArchiver::archivedData(Value()));
    // A null root gets no object of its own; it refers to entry 0, the "$null" that stands for
    // every missing value.
    EXPECT_EQ(PropertyList::uidValue(nullRoot["$top"]["root"]), 0);
    EXPECT_TRUE(KeyedUnarchiver::unarchivedValue(KeyedArchiver::archivedData(Value())).isNull());
}

TEST(KeyedArchive, SharedContainersStaySharedAndSelfContainingTreesAreRefused)
{
    Value hop = Value::dictionary({ { "Name", "Saaz" } });
    const Value back
        = KeyedUnarchiver::unarchivedValue(KeyedArchiver::archivedData(Value::array({ hop, hop })));
    ASSERT_EQ(back.size(), 2);
    // Equality would also hold for two separate copies, so the identity of the container is what
    // has to be compared.
    EXPECT_TRUE(back[0].isSameContainer(back[1]));

    Value loop = Value::dictionary();
    // The dictionary now holds itself, and a writer that followed its entries without noticing
    // would never come to an end.
    loop.set("Self", loop);
    QString error;
    EXPECT_TRUE(KeyedArchiver::archivedData(loop, Format::Binary, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // Empties the dictionary so that it no longer holds itself when the test ends.
    loop.clear();
}

// The reader counts a shared container at every place it stands, and refuses a tree of more than
// 4,000,000 values. 250 x 200 places of one 100-text array make 5,000,000 (plus the arrays): the
// writer refuses it rather than store an archive nobody can read back. 250 x 100 x 100 make
// 2,500,000 and still archive and read back.
TEST(KeyedArchive, TreesTheReaderWouldRefuseAreNotArchived)
{
    // Builds only three distinct arrays, each appended many times to the next. The archive stays
    // small because shared containers are stored once, while the number of values grows with the
    // product of the three sizes. A count of stored objects alone would therefore miss the excess.
    const auto sharedTree = [](int outer, int middle, int inner) {
        Value leaf = Value::array();
        for (int i = 0; i < inner; ++i)
            leaf.append(Value(QStringLiteral("malt")));
        Value mid = Value::array();
        for (int i = 0; i < middle; ++i)
            mid.append(leaf);
        Value top = Value::array();
        for (int i = 0; i < outer; ++i)
            top.append(mid);
        return top;
    };
    // Counted at every place: 1 + 50 x (1 + 100 x 101) = 505,051 values, over the bound of
    // 250,000; 1 + 24 x 10,101 = 242,425 within it.
    QString error;
    EXPECT_TRUE(KeyedArchiver::archivedData(sharedTree(50, 100, 100), Format::Binary, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());

    const QByteArray fits = KeyedArchiver::archivedData(sharedTree(24, 100, 100));
    ASSERT_FALSE(fits.isEmpty());
    EXPECT_EQ(KeyedUnarchiver::unarchivedValue(fits).size(), 24);
}

TEST(KeyedArchive, MessagesRoundTripAsObjects)
{
    const QByteArray json = R"({"UUID":"1"})";
    for (const Value &payload : { Value(json), Value() }) {
        // The class list is left empty, and the archiver is expected to write the name followed by
        // NSObject, as the class description checked below shows.
        KeyedArchiver::Object message { "MTMessage", {},
            Value::dictionary({ { "tag", 1003 }, { "dataContent", payload } }) };
        const QByteArray bytes = KeyedArchiver::archivedData(message);

        // On the wire: the tag inline, the payload by reference, a missing one as "$null".
        const Value archive = PropertyList::read(bytes);
        const Value objects = archive["$objects"];
        const Value root = objects[int(PropertyList::uidValue(archive["$top"]["root"]))];
        EXPECT_TRUE(root["tag"].isInteger());
        // Asserted first because the next line uses the reference as an index into the table.
        ASSERT_TRUE(PropertyList::isUid(root["dataContent"]));
        EXPECT_EQ(objects[int(PropertyList::uidValue(root["dataContent"]))],
            payload.isNull() ? Value("$null") : payload);
        EXPECT_EQ(objects[int(PropertyList::uidValue(root["$class"]))],
            classDescriptor("MTMessage", { "MTMessage", "NSObject" }));

        QString error;
        const auto back = KeyedUnarchiver::unarchivedObject(bytes, { "MTMessage" }, &error);
        ASSERT_TRUE(back.has_value()) << error.toStdString();
        EXPECT_EQ(back->className, "MTMessage");
        EXPECT_EQ(back->classes, (QStringList { "MTMessage", "NSObject" }));
        EXPECT_EQ(back->fields["tag"].intValue(), 1003);
        EXPECT_EQ(back->fields["dataContent"], payload);
        // A null payload is written as a reference to "$null" but comes back as an absent field.
        // Callers can tell the two messages apart with contains(), while looking the field up
        // gives null, as the line above expects.
        EXPECT_EQ(back->fields.contains("dataContent"), !payload.isNull());
    }
}

TEST(KeyedArchive, HostileArchivesAreRefused)
{
    const Value mutableArray = classDescriptor("NSMutableArray", { "NSMutableArray", "NSArray", "NSObject" });
    const Value dictionary = classDescriptor("NSDictionary", { "NSDictionary", "NSObject" });
    // Both the references and classIndex are positions in the finished table. The tables below
    // depend on the order of their entries, and inserting one means renumbering all that point
    // past it.
    auto array = [](const QList<int> &refs, int classIndex) {
        Value list = Value::array();
        for (int ref : refs)
            list.append(uidOf(ref));
        return Value::dictionary({ { "NS.objects", list }, { "$class", uidOf(classIndex) } });
    };

    // Entry 0 is "$null", entries 1 to 300 each hold the next one, 301 is an empty array and 302
    // the class description they share. That makes 301 arrays nested in one another without a
    // cycle, so only a limit on depth can refuse it.
    Value deep = Value::array({ "$null" });
    for (int i = 1; i <= 300; ++i)
        deep.append(array({ i + 1 }, 302));
    deep.append(array({}, 302));
    deep.append(mutableArray);

    // Only 53 entries, no cycle and modest depth, so neither the size of the table nor a check for
    // loops gives it away. The values have to be counted as they unfold. Entry 51 is the number at
    // the bottom and 52 the class description.
    Value bomb = Value::array({ "$null" }); // 50 levels of two references to the next: 2^50 values
    for (int i = 1; i <= 50; ++i)
        bomb.append(array({ i + 1, i + 1 }, 52));
    bomb.append(7);
    bomb.append(mutableArray);

    // Sound in itself: the case below that uses it fails because a custom object may not stand
    // where a plain value is read, even though its class is added to the allowed ones.
    const QByteArray message = KeyedArchiver::archivedData(
        KeyedArchiver::Object { "MTMessage", {}, Value::dictionary({ { "tag", 1 } }) });
    const QByteArray good = KeyedArchiver::archivedData(recipeLike());

    const struct {
        // The name is printed when a case fails. Apart from the two built from whole sample
        // archives, the tables are written by hand and are meant to break one rule each, so that
        // the refusal can be laid to that rule.
        const char *name;
        QByteArray bytes;
    } cases[] = {
        { "not a property list", "garbage" },
        { "truncated", good.left(good.size() - 40) },
        { "not an archive",
            PropertyList::write(Value::dictionary({ { "$archiver", "Other" } }), Format::Binary) },
        { "no $null", frame(Value::array({ "first", "second" })) },
        { "root out of range", frame(Value::array({ "$null" }), uidOf(5)) },
        { "root not a reference", frame(Value::array({ "$null", 1 }), Value(1)) },
        { "self reference", frame(Value::array({ "$null", array({ 1 }, 2), mutableArray })) },
        { "cycle", frame(Value::array({ "$null", array({ 2 }, 3), array({ 1 }, 3), mutableArray })) },
        { "unknown class",
            frame(Value::array({ "$null", Value::dictionary({ { "$class", uidOf(2) } }),
                classDescriptor("NSURL", { "NSURL", "NSObject" }) })) },
        { "class not a reference",
            frame(Value::array({ "$null", Value::dictionary({ { "$class", "NSArray" } }) })) },
        { "class description not a dictionary", frame(Value::array({ "$null", array({}, 0) })) },
        { "element not a reference",
            frame(Value::array({ "$null",
                Value::dictionary({ { "NS.objects", Value::array({ 5 }) }, { "$class", uidOf(2) } }),
                mutableArray })) },
        { "reference past the end", frame(Value::array({ "$null", array({ 9 }, 2), mutableArray })) },
        { "keys and objects differ",
            frame(Value::array({ "$null",
                Value::dictionary({ { "NS.keys", Value::array({ uidOf(3) }) },
                    { "NS.objects", Value::array() }, { "$class", uidOf(2) } }),
                dictionary, "key" })) },
        { "key not text",
            frame(Value::array({ "$null",
                Value::dictionary({ { "NS.keys", Value::array({ uidOf(3) }) },
                    { "NS.objects", Value::array({ uidOf(3) }) }, { "$class", uidOf(2) } }),
                dictionary, 12 })) },
        { "date without a time",
            frame(
                Value::array({ "$null", Value::dictionary({ { "NS.time", "soon" }, { "$class", uidOf(2) } }),
                    classDescriptor("NSDate", { "NSDate", "NSObject" }) })) },
        { "object of no kind", frame(Value::array({ "$null", Value::array({ 1 }) })) },
        { "object without a class",
            frame(Value::array({ "$null", Value::dictionary({ { "NS.objects", Value::array() } }) })) },
        { "too deep", frame(deep) },
        { "too many values", frame(bomb) },
        { "custom object inside a value", message },
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_TRUE(
            KeyedUnarchiver::unarchivedValue(c.bytes, KeyedUnarchiver::valueClasses() << "MTMessage", &error)
                .isNull())
            << c.name;
        // A null result alone is not enough, since an archive may rightly hold null; the message
        // is what marks a refusal.
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }

    // The hand-made tables are sound apart from their one fault.
    EXPECT_EQ(KeyedUnarchiver::unarchivedValue(
                  frame(Value::array({ "$null", array({ 3, 3 }, 2), mutableArray, "x" }))),
        Value::array({ "x", "x" }));

    // Objects: the class must be allowed, the root must be an object, fields must be values.
    const QByteArray badField = frame(
        Value::array({ "$null", Value::dictionary({ { "tag", Value::array() }, { "$class", uidOf(2) } }),
            classDescriptor("MTMessage", { "MTMessage", "NSObject" }) }));
    // In turn: a sound message whose class is not allowed, a sound archive whose root is a
    // dictionary and so no object even with its class allowed, and a message whose "tag" is an
    // array written inline.
    for (const auto &[bytes, allowed] :
        { std::pair { message, QStringList {} }, std::pair { good, QStringList { "NSMutableDictionary" } },
            std::pair { badField, QStringList { "MTMessage" } } }) {
        QString error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObject(bytes, allowed, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }

    // Limits: more objects than allowed.
    QString error;
    // The round-trip test reads an archive of this same recipe with the default limits. Here the
    // limits are narrower, and the message must name the one exceeded.
    EXPECT_TRUE(
        KeyedUnarchiver::unarchivedValue(good, KeyedUnarchiver::valueClasses(), &error, { 256, 10, 1000 })
            .isNull());
    EXPECT_TRUE(error.contains("too many objects")) << error.toStdString();
}

TEST(KeyedArchive, DamagedArchivesGiveAValueOrAnErrorAndNeverCrash)
{
    // Seeded, so a failure repeats: damage a real archive a few bytes at a time, also in its
    // trailer and offset table, and cut it short.
    const QByteArray good = KeyedArchiver::archivedData(recipeLike());
    const QByteArray message = KeyedArchiver::archivedData(KeyedArchiver::Object {
        "MTMessage", {}, Value::dictionary({ { "tag", 1003 }, { "dataContent", QByteArray("{}") } }) });
    // A fixed seed makes every run draw the same damage. The draws depend on one another, so
    // changing the number of rounds or the order of the calls changes all the cases that follow.
    QRandomGenerator random(20261214);
    for (const QByteArray &original : { good, message }) {
        for (int round = 0; round < 1500; ++round) {
            QByteArray bytes = original;
            // One to four bytes are overwritten in each round.
            const int flips = 1 + int(random.bounded(4));
            for (int i = 0; i < flips; ++i) {
                // Every third round aims at the last 40 bytes, which hold the 32-byte trailer of a
                // binary property list and the end of its offset table. Spread evenly over the
                // archive, few changes would fall there.
                const qsizetype at = round % 3 == 0 ? bytes.size() - 1 - qsizetype(random.bounded(40))
                                                    : qsizetype(random.bounded(int(bytes.size())));
                // The new byte may happen to equal the old one, and some damage changes a value
                // without breaking the form. A successful reading is therefore as acceptable as a
                // refusal.
                bytes[at] = char(random.bounded(256));
            }
            // The new length lies between 0 and one byte less than the whole, so empty input can
            // occur too.
            if (round % 10 == 0)
                bytes.truncate(qsizetype(random.bounded(int(bytes.size()))));
            QString error;
            const Value value
                = KeyedUnarchiver::unarchivedValue(bytes, KeyedUnarchiver::valueClasses(), &error);
            // Fails only if a value and a message come together. Null without a message is
            // accepted, because a damaged root reference may point at "$null", which reads as a
            // proper null.
            EXPECT_TRUE(value.isNull() || error.isEmpty()) << "a failure never returns part of a tree";
            error.clear();
            // The same damaged bytes go through the selective reading too, which skips objects the
            // full reading checks and so can meet the damage at another point. The error is
            // cleared between calls so that each answers for its own message.
            const Value entries = KeyedUnarchiver::unarchivedEntries(bytes,
                { { "HopIngredients", "Title", "Gaps" }, { "Name" } }, KeyedUnarchiver::valueClasses(),
                &error);
            EXPECT_TRUE(entries.isNull() || error.isEmpty());
            error.clear();
            const auto object = KeyedUnarchiver::unarchivedObject(bytes, { "MTMessage" }, &error);
            // The rule is the same with an optional in place of null: an object that is returned
            // must come without a message.
            EXPECT_TRUE(!object.has_value() || error.isEmpty());
        }
    }
}

} // namespace
