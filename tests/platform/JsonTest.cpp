// SPDX-License-Identifier: GPL-3.0-or-later
// JSON text to and from the value tree, and the base64 that carries binary data inside it.
#include "platform/Json.h"
#include "platform/Base64.h"
#include "platform/ValueBounds.h"

#include <gtest/gtest.h>

TEST(Json, ReadsEveryKindAndKeepsIntegersApartFromReals)
{
    QString error;
    const Value v = Json::parse(R"({"i": 2, "r": 2.0, "e": 1e3, "neg": -7, "t": true, "f": false,
                                    "n": null, "s": "a\"b\\c\n\u00e9\ud83c\udf7a", "a": [1, [], {}]})",
        &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(v["i"].isInteger());
    EXPECT_EQ(v["i"].longLongValue(), 2);
    EXPECT_TRUE(v["r"].isReal());
    EXPECT_TRUE(v["e"].isReal());
    EXPECT_DOUBLE_EQ(v["e"].doubleValue(), 1000.0);
    EXPECT_EQ(v["neg"].longLongValue(), -7);
    EXPECT_TRUE(v["t"].isBool() && v["t"].boolValue());
    EXPECT_TRUE(v["f"].isBool() && !v["f"].boolValue());
    // contains() tells an entry that holds null from a key that is absent.
    EXPECT_TRUE(v.contains("n") && v["n"].isNull());
    EXPECT_EQ(v["s"].toString(), QString::fromUtf8("a\"b\\c\n\u00e9\U0001F37A"));
    EXPECT_EQ(v["a"].size(), 3);
    EXPECT_TRUE(v.isMutable());
    EXPECT_TRUE(v["a"].isMutable());
    EXPECT_TRUE(v["a"][1].isMutable());
    EXPECT_TRUE(v["a"][2].isMutable());
}

TEST(Json, MalformedTextGivesNullAndAMessage)
{
    // C++ decodes the \t in the tab case, so the parser meets a raw tab inside a string, while the
    // doubled backslashes reach it as bad escapes. 1e999 is correct in form but too large for a
    // double.
    const char *cases[]
        = { "", "{", "[1,]", "{\"a\" 1}", "{\"a\":}", "\"unterminated", "tru", "01", "1.", "-", "1e",
              "\"bad \\x escape\"", "\"tab\there\"", "[1] 2", "{\"a\":1,}", "\"\\u12\"", "1e999", "nul" };
    for (const char *text : cases) {
        QString error;
        const Value v = Json::parse(QByteArray(text), &error);
        EXPECT_TRUE(v.isNull()) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(Json, AByteOrderMarkIsSkipped)
{
    EXPECT_EQ(Json::parse("\xEF\xBB\xBF{\"a\": 1}"), Value::dictionary({ { "a", 1 } }));
}

TEST(Json, DeepNestingIsRefusedNotACrash)
{
    // 100,000 open brackets would exhaust the stack of a parser that recursed without a limit, so
    // the depth has to be refused with a message before that.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    QString error;
    EXPECT_TRUE(Json::parse(deep, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(Json, TextOfMoreValuesThanAFileMayMakeIsRefused)
{
    // An array of n zeros is n + 1 values; each key of an object counts too.
    const auto zeros = [](qint64 n) { return "[" + QByteArray("0,").repeated(n - 1) + "0]"; };
    QString error;
    // One zero below the maximum plus the array itself makes exactly the maximum, which is still
    // read; the next call adds a single zero and must fail.
    EXPECT_EQ(
        Json::parse(zeros(ValueBounds::kMaximumValues - 1), &error).size(), ValueBounds::kMaximumValues - 1);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(Json::parse(zeros(ValueBounds::kMaximumValues), &error).isNull());
    EXPECT_EQ(error, ValueBounds::tooManyValues());
    // With a maximum of 10 this writes 5 + 1 pairs, 12 keys and values besides the object. Every
    // pair has the same key, so the count must be taken while reading and not from the entries a
    // finished dictionary would hold.
    const QByteArray entries
        = "{" + QByteArray("\"k\":0,").repeated(ValueBounds::kMaximumValues / 2) + "\"k\":0}";
    EXPECT_TRUE(Json::parse(entries, &error).isNull());
    EXPECT_EQ(error, ValueBounds::tooManyValues());
}

TEST(Json, WritesAndReadsBackTheSameTree)
{
    Value tree = Value::dictionary({ { "Name", "Pale \"Ale\"\t/\x01" }, { "Count", 3 }, { "Real", 1.0 },
        { "Small", 0.1 }, { "Flag", true }, { "None", Value() } });
    tree.set("List", Value::array({ 1, 2.5, "x", Value::dictionary() }));
    for (const bool pretty : { false, true }) {
        QString error;
        const QByteArray text = Json::serialize(tree, pretty, &error);
        ASSERT_FALSE(text.isEmpty()) << error.toStdString();
        const Value back = Json::parse(text, &error);
        EXPECT_EQ(back, tree) << text.constData();
        // The kinds are checked apart from the equality above, so a real written as a bare 1 would
        // be noticed here.
        EXPECT_TRUE(back["Real"].isReal()) << "1.0 must stay a real";
        EXPECT_TRUE(back["Count"].isInteger());
    }
    EXPECT_EQ(Json::serialize(Value::dictionary({ { "a", 1 }, { "b", Value::array({ true }) } }), false),
        QByteArray(R"({"a":1,"b":[true]})"));
    EXPECT_EQ(Json::serialize(Value::dictionary({ { "a", 1 } }), true), QByteArray("{\n  \"a\" : 1\n}"));
}

TEST(Json, LoneSurrogatesAndControlCharactersTravelAsEscapes)
{
    QString text = QStringLiteral("x");
    text += QChar(char16_t(0xD800));
    text += QChar(char16_t(0x0007));
    const QByteArray json = Json::serialize(Value::array({ text }), false);
    EXPECT_EQ(json, QByteArray(R"(["x\ud800\u0007"])"));
    EXPECT_EQ(Json::parse(json)[0].toString(), text);
}

TEST(Json, DatesDataAndNonFiniteNumbersAreRefused)
{
    // The date, the data and the infinity from 1.0 / 0.0 each stand inside a container, so the
    // check has to look below the root. isValidJSONObject must give the same verdict as serialize.
    const Value cases[] = { Value::dictionary({ { "d", Value::now() } }),
        Value::array({ Value(QByteArray("abc")) }), Value::array({ 1.0 / 0.0 }) };
    for (const Value &tree : cases) {
        QString error;
        EXPECT_TRUE(Json::serialize(tree, false, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(Json::isValidJSONObject(tree));
    }
    EXPECT_TRUE(Json::isValidJSONObject(Value::dictionary({ { "a", Value::array({ 1, "b" }) } })));
}

TEST(Base64, EncodesInLinesOf64WithCrLf)
{
    EXPECT_EQ(Base64::encode(""), QByteArray(""));
    EXPECT_EQ(Base64::encode("f"), QByteArray("Zg=="));
    EXPECT_EQ(Base64::encode("fo"), QByteArray("Zm8="));
    EXPECT_EQ(Base64::encode("foobar"), QByteArray("Zm9vYmFy"));
    QByteArray hundred(100, '\0');
    for (int i = 0; i < 100; ++i)
        hundred[i] = char(i * 7);
    // 100 bytes are 33 groups of three and one byte over, so 34 groups of four characters: 136,
    // laid out as 64 + 64 + 8. Splitting at the line feed leaves the carriage return on the first
    // two lines, hence 65; the single byte over gives the "==".
    const QByteArray coded = Base64::encode(hundred);
    const QList<QByteArray> lines = coded.split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 65);
    EXPECT_TRUE(lines[0].endsWith('\r'));
    EXPECT_EQ(lines[1].size(), 65);
    EXPECT_EQ(lines[2].size(), 8);
    EXPECT_TRUE(lines[2].endsWith("=="));
    EXPECT_EQ(Base64::decode(coded), hundred);
    // A line length of 0 means no line breaks at all.
    EXPECT_EQ(Base64::encode(hundred, 0), hundred.toBase64());
}

TEST(Base64, DecoderSkipsEverythingOutsideTheAlphabet)
{
    EXPECT_EQ(Base64::decode("Zm9v\r\nYmFy"), QByteArray("foobar"));
    EXPECT_EQ(Base64::decode(" Z m 8 = "), QByteArray("fo"));
    // Missing padding does not stop the decoder, whereas isWellFormed below is stricter: it
    // accepts line breaks but no foreign character, no padding in the middle, and no lone
    // character, whose 6 bits cannot fill a byte.
    EXPECT_EQ(Base64::decode("Zg"), QByteArray("f"));
    EXPECT_EQ(Base64::decode("!!"), QByteArray());
    EXPECT_TRUE(Base64::isWellFormed("Zm9v\r\nYmE="));
    EXPECT_TRUE(Base64::isWellFormed(""));
    EXPECT_FALSE(Base64::isWellFormed("Zm9v!"));
    EXPECT_FALSE(Base64::isWellFormed("Zm=9"));
    EXPECT_FALSE(Base64::isWellFormed("Z"));
    EXPECT_FALSE(Base64::isWellFormed("Z==="));
}
