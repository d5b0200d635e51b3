// SPDX-License-Identifier: GPL-3.0-or-later
// Markers, escaping and the one-decimal number text every page shares.
#include "calculations/DecimalPlaces.h"
#include "rendering/BRWHTML.h"
#include "rendering/BRWTemplateValues.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

namespace
{

// Lets a row of a case table write its entries inline as braced pairs; an empty key, as in the
// "<*KEYNAME=>" row, is an entry like the others.
Value values(std::initializer_list<std::pair<QString, Value>> entries)
{
    return Value::dictionary(entries);
}

// Runs a test under another default locale and puts the former one back when it leaves scope, also
// when a failed ASSERT returns from the test early. Without that, later tests that expect a
// decimal point, such as "12.3", could meet a comma.
struct LocaleGuard {
    explicit LocaleGuard(const QLocale &locale)
        : saved(QLocale())
    {
        // The former default is already in saved here, because members are initialised before the
        // constructor body runs.
        QLocale::setDefault(locale);
        // Made anew after setDefault, here and in the destructor, so that the formatter is created
        // under the locale now in force.
        DecimalPlaces::createFormatter();
    }
    ~LocaleGuard()
    {
        QLocale::setDefault(saved);
        DecimalPlaces::createFormatter();
    }
    QLocale saved;
};

} // namespace

// Each row gives a template, its entries and the text expected. A marker whose key has no entry
// vanishes: "a<*KEYNAME=X>b" with only Y set gives "ab".
TEST(Substitution, ReplacesMarkersFromTheStart)
{
    struct Case {
        const char *templateText;
        Value values;
        const char *expected;
    } cases[] = {
        { "a<*KEYNAME=X>b", values({ { "X", "1" } }), "a1b" },
        { "a<*KEYNAME=X>b", values({ { "Y", "1" } }), "ab" },
        { "no markers at all", values({ { "X", "1" } }), "no markers at all" },
        { "<*KEYNAME=X><*KEYNAME=X>", values({ { "X", "ab" } }), "abab" },
        { "<*KEYNAME=>", values({ { "", "empty key" } }), "empty key" },
        { "<*KEYNAME=Gravity Unit>", values({ { "Gravity Unit", "SG" } }), "SG" },
        // An unclosed marker ends the substitution and stays as it is.
        { "x<*KEYNAME=A>y<*KEYNAME=B", values({ { "A", "1" } }), "x1y<*KEYNAME=B" },
        // A marker whose ">" is missing runs to the next ">" and names no entry.
        { "<*KEYNAME=A <b>bold</b>", values({ { "A", "1" } }), "bold</b>" },
        // Keys are matched exactly: no trimming, case-sensitive.
        { "<*KEYNAME= A>|<*KEYNAME=a>", values({ { "A", "1" } }), "|" },
        // Containers and dates are never text on a page.
        { "[<*KEYNAME=List>]", values({ { "List", Value::array({ "x" }) } }), "[]" },
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; the streamed
    // template text tells which row failed.
    for (const Case &c : cases)
        EXPECT_EQ(BRWHTML::replaceKeysInString(QString::fromUtf8(c.templateText), c.values),
            QString::fromUtf8(c.expected))
            << c.templateText;
}

// With no entries at all, an empty dictionary or a null Value, the markers stay in the text. This
// differs from a dictionary that merely lacks the key, where the marker is removed.
TEST(Substitution, EmptyInputs)
{
    const QString withMarkers = QStringLiteral("a<*KEYNAME=X>b");
    EXPECT_EQ(BRWHTML::replaceKeysInString(withMarkers, Value::dictionary()), withMarkers);
    EXPECT_EQ(BRWHTML::replaceKeysInString(withMarkers, Value()), withMarkers);
    // QString compares null and empty as equal, so these two checks do not fix which of them is
    // returned.
    EXPECT_EQ(BRWHTML::replaceKeysInString(QString(), values({ { "X", "1" } })), QString());
    EXPECT_EQ(BRWHTML::replaceKeysInString(QString::fromLatin1(""), Value()), QString());
}

TEST(Substitution, InsertedValuesAreNeverExpandedAgain)
{
    // A value holding a marker (a recipe named so by a file or a sync peer) stays as written.
    const Value circular = values({ { "A", "<*KEYNAME=B>" }, { "B", "<*KEYNAME=A>" } });
    // A and B name each other, so expanding the results again would never settle; a single pass
    // stops at B's marker.
    EXPECT_EQ(BRWHTML::replaceKeysInString(QStringLiteral("<*KEYNAME=A>"), circular),
        QStringLiteral("<*KEYNAME=B>"));

    // The HTML form also escapes the title's angle brackets, so the inserted text no longer has
    // the shape of a marker.
    BRWTemplateValues page(BRWTemplateValues::Form::HTML);
    page.setText(QStringLiteral("RecipeTitle"), QStringLiteral("<*KEYNAME=Secret>"));
    page.setText(QStringLiteral("Secret"), QStringLiteral("leaked"));
    EXPECT_EQ(
        BRWHTML::replaceKeysInString(QStringLiteral("<h1><*KEYNAME=RecipeTitle></h1>"), page.dictionary()),
        QStringLiteral("<h1>&lt;*KEYNAME=Secret&gt;</h1>"));

    // Plain text is not escaped, so here only the single pass keeps "leaked" out of the result.
    BRWTemplateValues clipboard(BRWTemplateValues::Form::PlainText);
    clipboard.setText(QStringLiteral("RecipeTitle"), QStringLiteral("<*KEYNAME=Secret>"));
    clipboard.setText(QStringLiteral("Secret"), QStringLiteral("leaked"));
    EXPECT_EQ(BRWHTML::replaceKeysInString(QStringLiteral("<*KEYNAME=RecipeTitle>"), clipboard.dictionary()),
        QStringLiteral("<*KEYNAME=Secret>"));
}

TEST(Substitution, DataIsEscapedOnHTMLPagesAndPlainOnTheClipboard)
{
    const Value record = values({ { "RecipeTitle", "Tom & Jerry's <script>alert(1)</script> \"Best\"" },
        { "BoilDuration", "60" }, { "Hops", Value::array() } });
    BRWTemplateValues html = BRWTemplateValues::fromRecord(record, BRWTemplateValues::Form::HTML);
    EXPECT_EQ(html.entry(QStringLiteral("RecipeTitle")),
        QStringLiteral("Tom &amp; Jerry&#39;s &lt;script&gt;alert(1)&lt;/script&gt; &quot;Best&quot;"));
    EXPECT_EQ(html.entry(QStringLiteral("BoilDuration")), QStringLiteral("60"));
    // The record's list gets no entry, unlike its title and its boil time; rows built from a list
    // come in through setMarkup instead.
    EXPECT_FALSE(html.contains(QStringLiteral("Hops")));
    // setMarkup stores its text unescaped, so record text put into such markup has to be escaped
    // beforehand.
    html.setMarkup(QStringLiteral("Rows"), QStringLiteral("<tr><td>x</td></tr>"));
    EXPECT_EQ(html.entry(QStringLiteral("Rows")), QStringLiteral("<tr><td>x</td></tr>"));

    BRWTemplateValues plain = BRWTemplateValues::fromRecord(record, BRWTemplateValues::Form::PlainText);
    EXPECT_EQ(plain.entry(QStringLiteral("RecipeTitle")), record["RecipeTitle"].toString());

    // The text is escaped before the line break becomes markup, or the "<" of "<br>" would be
    // escaped as well.
    EXPECT_EQ(BRWHTML::formattedForHTML(QStringLiteral("a<b\nc")), QStringLiteral("a&lt;b&nbsp;<br>c"));
}

// insertHTMLHeader overwrites values already set under its own keys: the zoom factor "2" becomes
// "0.75", while "Other" keeps its text.
TEST(Substitution, HeaderValuesReplaceOnlyTheirOwnKeys)
{
    BRWTemplateValues page;
    page.setText(QStringLiteral("FontName"), QStringLiteral("Comic"));
    page.setText(QStringLiteral("ZoomFactor"), QStringLiteral("2"));
    page.setText(QStringLiteral("Other"), QStringLiteral("kept"));
    BRWHTML::insertHTMLHeader(page);
    EXPECT_EQ(page.entry(QStringLiteral("FontName")), QStringLiteral("\"San Francisco\", \"Lucida Grande\""));
    EXPECT_EQ(page.entry(QStringLiteral("Viewport")), QString());
    // The empty text above must be a real entry, so its presence is checked separately.
    EXPECT_TRUE(page.contains(QStringLiteral("Viewport")));
    EXPECT_EQ(page.entry(QStringLiteral("ZoomFactor")), QStringLiteral("0.75"));
    EXPECT_EQ(page.entry(QStringLiteral("Other")), QStringLiteral("kept"));
}

TEST(Substitution, TemplatesLoadByNameAndStayInTheirFolder)
{
    const QString recipe = BRWHTML::loadTemplate(QStringLiteral("HTMLTemplate-Recipe"));
    EXPECT_TRUE(recipe.contains(QStringLiteral("<*KEYNAME=RecipeTitle>")));
    EXPECT_TRUE(BRWHTML::loadTemplate(QStringLiteral("No Such Template")).isNull());
    // The name leads out of the folder and back to a template, yet gives null just as an unknown
    // name does.
    EXPECT_TRUE(BRWHTML::loadTemplate(QStringLiteral("../templates/HTMLTemplate-Recipe")).isNull());
    EXPECT_TRUE(BRWHTML::loadTemplate(QString()).isNull());
}

TEST(Substitution, EveryPageTemplateIsSelfContained)
{
    // No fonts, scripts, style sheets or images fetched from anywhere.
    const char *names[] = { "HTMLTemplate-Recipe", "HTMLTemplate-Batch", "Full Mash Template",
        "Full Mash Template-Batch Sparge", "Extract Template", "Steeped Template", "Mini Mash Template",
        "SuggestABeer Template", "Inventory Template", "Page Style" };
    for (const char *name : names) {
        const QString text = BRWHTML::loadTemplate(QString::fromLatin1(name));
        // An empty text would pass each of the searches below without showing anything, so the
        // test stops here.
        ASSERT_FALSE(text.isEmpty()) << name;
        // "http:" does not occur within "https:", so both are listed; the search ignores case.
        for (const char *remote : { "http:", "https:", "<script", "<link", "@import", "url(", "src=" })
            EXPECT_FALSE(text.contains(QString::fromLatin1(remote), Qt::CaseInsensitive))
                << name << " " << remote;
    }
}

// Ties go to the even digit: 0.25 gives 0.2 and 2.25 gives 2.2, but 0.35 gives 0.4. Text that is
// no number counts as zero, a value that rounds to zero loses its minus sign, and NaN or infinity
// shows as a dash.
TEST(NumberText, OneDecimalRoundsHalfToEven)
{
    struct Case {
        Value value;
        const char *expected;
    } cases[] = {
        { "12.345678", "12.3" },
        { "0", "0.0" },
        { "", "0.0" },
        { Value(), "0.0" },
        { "-1.26", "-1.3" },
        { "0.25", "0.2" },
        { "0.35", "0.4" },
        { "1234.5", "1234.5" },
        { "  7.96", "8.0" },
        { "abc", "0.0" },
        { Value(2.25), "2.2" },
        { "-0.04", "0.0" },
        { Value(std::numeric_limits<double>::quiet_NaN()), "–" },
        { Value(std::numeric_limits<double>::infinity()), "–" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(BRWHTML::trimToOneDecimalPlace(c.value), QString::fromUtf8(c.expected))
            << c.value.toString().toStdString();

    EXPECT_EQ(BRWHTML::trimToOneDecimalPlaceAppendingPercent(Value("5")), QStringLiteral("5.0 %"));
    // The dash stands alone, without the percent sign.
    EXPECT_EQ(BRWHTML::trimToOneDecimalPlaceAppendingPercent(Value(std::numeric_limits<double>::quiet_NaN())),
        QStringLiteral("–"));
}

TEST(NumberText, OneDecimalUsesTheLocaleSeparator)
{
    // The guard needs a name: a temporary would restore the locale at the end of this statement,
    // before the checks.
    LocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(BRWHTML::trimToOneDecimalPlace(Value("12.345678")), QStringLiteral("12,3"));
    EXPECT_EQ(BRWHTML::trimToOneDecimalPlace(Value("1234.5")), QStringLiteral("1234,5"));
    EXPECT_EQ(BRWHTML::trimToOneDecimalPlaceAppendingPercent(Value("4.5")), QStringLiteral("4,5 %"));
}

TEST(ConfigFile, ReadsTheNamedArraySortedOnRequest)
{
    // The variable is process-wide. All four loads run before it is restored and the checks come
    // last, so a failed ASSERT cannot leave it pointing at the test data.
    const QByteArray saved = qgetenv("ZYMORA_RESOURCES_DIR");
    qputenv("ZYMORA_RESOURCES_DIR", TestSupport::dataFile(QStringLiteral("rendering")).toLocal8Bit());
    const Value stored = BRWHTML::loadConfigFileNamed(QStringLiteral("Colours"), QString());
    const Value byName = BRWHTML::loadConfigFileNamed(QStringLiteral("Colours"), QStringLiteral("Name"));
    const Value bySRM = BRWHTML::loadConfigFileNamed(QStringLiteral("Colours"), QStringLiteral("SRM"));
    const Value missing = BRWHTML::loadConfigFileNamed(QStringLiteral("Nothing"), QString());
    // A null array means the variable was not set, so it is removed again rather than left empty.
    if (saved.isNull())
        qunsetenv("ZYMORA_RESOURCES_DIR");
    else
        qputenv("ZYMORA_RESOURCES_DIR", saved);

    ASSERT_EQ(stored.size(), 3);
    // An empty sort key keeps the stored order: Stout comes first here, Amber by name and Pale by
    // SRM.
    EXPECT_EQ(stored[0]["Name"].toString(), QStringLiteral("Stout"));
    EXPECT_EQ(byName[0]["Name"].toString(), QStringLiteral("Amber"));
    EXPECT_EQ(bySRM[0]["Name"].toString(), QStringLiteral("Pale"));
    EXPECT_EQ(bySRM[2]["Name"].toString(), QStringLiteral("Stout"));
    // A file that is not found gives a null Value.
    EXPECT_TRUE(missing.isNull());
}
