// SPDX-License-Identifier: GPL-3.0-or-later
// Number text in the user's locale, and the localized string table.
#include "calculations/LocalizedNumbers.h"
#include "calculations/BRWLocalization.h"
#include "calculations/DecimalPlaces.h"
#include "calculations/LocalizedString.h"
#include "platform/NumberText.h"

#include <QLocale>
#include <QThread>

#include <clocale>
#include <gtest/gtest.h>

using namespace LocalizedNumbers;

namespace
{

// Runs a test under a German locale: comma as decimal separator, "." as grouping separator. The
// C library's locale is switched as well, so stored number text is shown to stay "%f" with ".".
class GermanLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        m_cLocale = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        DecimalPlaces::createFormatter();
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, m_cLocale.c_str());
        QLocale::setDefault(m_previous);
        DecimalPlaces::createFormatter();
    }

private:
    QLocale m_previous;
    std::string m_cLocale;
};

class EnglishLocale : public GermanLocale
{
protected:
    void SetUp() override
    {
        GermanLocale::SetUp();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        DecimalPlaces::createFormatter();
    }
};

} // namespace

TEST_F(GermanLocale, ShowsCommaNoGroupingAndRoundsHalfUp)
{
    const struct {
        const char *stored;
        int decimals;
        const char *shown;
    } cases[] = {
        { "12.5", 1, "12,5" },
        { "12.5", 3, "12,500" },
        { "12345.6", 1, "12345,6" },
        { "12.5", 0, "13" },
        { "0.125", 2, "0,13" },
        { "1234567.0", 0, "1234567" },
        { "12.345000", 2, "12,35" },
        { "-2.5", 0, "-3" },
        { "-0.04", 1, "0,0" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(localizedStringWithDecimalPlaces(QString::fromLatin1(c.stored), c.decimals),
            QString::fromLatin1(c.shown))
            << c.stored;
    EXPECT_EQ(DecimalPlaces::localizedStringWithValue(Value(2.25), 1), QStringLiteral("2,3"));
    EXPECT_EQ(DecimalPlaces::localizedStringWithValue(Value(), 1), QStringLiteral("0"));
    EXPECT_EQ(DecimalPlaces::localizedStringWithValue(Value::now(), 1), QStringLiteral("0"));
    EXPECT_EQ(localizedStringFromFloat(150.8f, 0), QStringLiteral("151"));
    EXPECT_EQ(NumberText::fromFloat(1.5f), QStringLiteral("1.500000"));
}

// Each locale's own separator, minus sign and digits, as its users write them.
TEST_F(GermanLocale, ShowsEachLocalesSeparatorSignAndDigits)
{
    const struct {
        const char *locale;
        double value;
        int decimals;
        const char16_t *shown;
    } cases[] = {
        { "en_US", -1234.5, 1, u"-1234.5" }, { "de_CH", 2.25, 1, u"2.3" }, { "fr_FR", 0.125, 2, u"0,13" },
        { "sv_SE", -2.5, 1, u"\u22122,5" }, // Swedish writes the minus sign, not a hyphen
        { "sv_SE", -0.04, 1, u"0,0" },
        { "ar_EG", 12.5, 1, u"\u0661\u0662\u066B\u0665" }, // Arabic-Indic digits and separator
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        DecimalPlaces::createFormatter();
        EXPECT_EQ(
            DecimalPlaces::localizedStringWithValue(Value(c.value), c.decimals), QString::fromUtf16(c.shown))
            << c.locale << " " << c.value;
    }
}

TEST_F(GermanLocale, ReadsTypedNumbersWithTheLocaleSeparator)
{
    EXPECT_EQ(delocalizeValue(QStringLiteral("1,5")), QStringLiteral("1.500000"));
    EXPECT_EQ(delocalizeValue(QStringLiteral("abc")), QStringLiteral(""));
    // The sign is read, so that a field that takes no negative number refuses it.
    EXPECT_EQ(delocalizeValue(QStringLiteral("-3")), QStringLiteral("-3.000000"));
    EXPECT_EQ(delocalizeValue(QStringLiteral("  2,5 kg")), QStringLiteral("2.500000"));
    EXPECT_EQ(delocalizeValue(QStringLiteral(",5")), QStringLiteral("0.500000"));
    // "." followed by fewer than three digits cannot group thousands: it is the decimal separator
    // of a figure copied from an English recipe, never a number cut short at it.
    EXPECT_FLOAT_EQ(floatValueFromLocalizedString(QStringLiteral("1.5")), 1.5f);
    EXPECT_EQ(delocalizeValue(QStringLiteral("1.500")), QStringLiteral("")) << "a thousand or one and a half";
    EXPECT_EQ(DecimalPlaces::numberCharacterSet(), QStringLiteral("0123456789,"));
}

TEST_F(EnglishLocale, ReadsFirstAndSecondNumbers)
{
    EXPECT_EQ(delocalizeValue(QStringLiteral("  2.5 kg")), QStringLiteral("2.500000"));
    EXPECT_FLOAT_EQ(floatValueFromLocalizedString(QStringLiteral("")), 0.0f);
    EXPECT_FLOAT_EQ(floatValueFromLocalizedString(QStringLiteral("about")), 0.0f);
    EXPECT_FLOAT_EQ(floatValueFromLocalizedString(QStringLiteral("1e3")), 1000.0f);
    EXPECT_FLOAT_EQ(floatValueFromLocalizedString(QStringLiteral("3e")), 3.0f);

    QString second = QStringLiteral("untouched");
    EXPECT_EQ(DecimalPlaces::stringValueWithLocalizedValue(QStringLiteral("5 lb 3 oz"), &second),
        QStringLiteral("5.000000"));
    EXPECT_EQ(second, QStringLiteral("3.000000"));
    EXPECT_EQ(DecimalPlaces::stringValueWithLocalizedValue(QStringLiteral("5 lb"), &second),
        QStringLiteral("5.000000"));
    EXPECT_EQ(second, QStringLiteral(""));
    second = QStringLiteral("untouched");
    EXPECT_EQ(
        DecimalPlaces::stringValueWithLocalizedValue(QStringLiteral("lb"), &second), QStringLiteral(""));
    EXPECT_EQ(second, QStringLiteral("untouched"));
}

TEST_F(GermanLocale, FormattingFromSeveralThreadsNeverMixesDecimals)
{
    // Two threads asking for different decimals at once must each get their own.
    std::atomic<int> wrong { 0 };
    auto work = [&](int decimals, const QString &expected) {
        for (int i = 0; i < 2000; ++i) {
            if (localizedStringFromFloat(1.5f, decimals) != expected)
                ++wrong;
        }
    };
    QThread *a = QThread::create(work, 1, QStringLiteral("1,5"));
    QThread *b = QThread::create(work, 3, QStringLiteral("1,500"));
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_EQ(wrong.load(), 0);
}

TEST(LocalizedString, MissingKeysShowThemselvesAndTheEnglishCatalogueAdaptsTexts)
{
    EXPECT_EQ(
        Localized_String(QStringLiteral("No Such Key Anywhere")), QStringLiteral("No Such Key Anywhere"));
    EXPECT_EQ(Localized_String(QStringLiteral("Failed to Save"), QStringLiteral("a comment")),
        Localized_String(QStringLiteral("Failed to Save"), QStringLiteral("another")));
    BRWLocalization::sharedInstance().loadCatalogue(QLocale(QStringLiteral("en_GB")));
    EXPECT_EQ(BRWLocalization::sharedInstance().catalogueLanguage(), QStringLiteral("en"));
    EXPECT_EQ(Localized_String(QStringLiteral("Cannot find your location because AirPort is not connected.")),
        QStringLiteral("Cannot find your location because WiFi is not connected."));
    // A language without a catalogue of its own falls back to English, never to nothing.
    EXPECT_FALSE(BRWLocalization::sharedInstance().loadCatalogue(QLocale(QStringLiteral("fi_FI"))));
    EXPECT_EQ(BRWLocalization::sharedInstance().catalogueLanguage(), QStringLiteral("en"));
    BRWLocalization::sharedInstance().loadCatalogue(QLocale());
}
