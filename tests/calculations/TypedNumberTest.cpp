// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of typed numbers: the same text gives the same number, or the same refusal, in an
// English and a German locale, except where the locale's own separator decides.
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWTypedNumber.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/DecimalPlaces.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

constexpr double kRefused = NAN;
constexpr int kMetric = 2;

struct TypedCase {
    const char *locale;
    const char *text;
    double number; // one number with its sign and at most a word (a plain-number field)
    double grams; // stored by a weight field in metric units
    double millilitres; // stored by a volume field in metric units
    double percent; // stored by a plain-number field (a hop's alpha acid)
};

// Worked by hand: "," groups thousands in English, "." in German, so the other separator with
// exactly three digits after it could be either; with fewer it can only be a decimal separator.
// A bare number below 100 is kilograms or litres in metric units; a US gallon is 3785.41 ml and a
// US quart 946.35 ml.
const TypedCase kCases[] = {
    { "en_US", "1.5", 1.5, 1500, 1500, 1.5 },
    { "de_DE", "1.5", 1.5, 1500, 1500, 1.5 },
    { "en_US", "1,5", 1.5, 1500, 1500, 1.5 },
    { "de_DE", "1,5", 1.5, 1500, 1500, 1.5 },
    { "en_US", "1,500", kRefused, kRefused, kRefused, kRefused },
    { "de_DE", "1,500", 1.5, 1500, 1500, 1.5 },
    { "en_US", "- 5", kRefused, kRefused, kRefused, kRefused },
    { "de_DE", "- 5", kRefused, kRefused, kRefused, kRefused },
    { "en_US", "-5", -5, kRefused, kRefused, kRefused },
    { "de_DE", "-5", -5, kRefused, kRefused, kRefused },
    { "en_US", "5 kg 200 g", kRefused, 5200, kRefused, kRefused },
    { "de_DE", "5 kg 200 g", kRefused, 5200, kRefused, kRefused },
    { "en_US", "4.5 kg", 4.5, 4500, kRefused, kRefused },
    { "de_DE", "4.5 kg", 4.5, 4500, kRefused, kRefused },
    { "en_US", "about 3", kRefused, kRefused, kRefused, kRefused },
    // A cleared weight or volume is 0; the fields refuse it before.
    { "en_US", "", kRefused, 0, 0, kRefused },
    { "en_US", "1,2,3", kRefused, kRefused, kRefused, kRefused },
    { "de_DE", "60.5", 60.5, 60500, 60500, 60.5 },
    { "en_US", "60,5", 60.5, 60500, 60500, 60.5 },
    // Volumes add their parts as weights do: 5 x 3785.41 + 2 x 946.35 ml, 5 l + 200 ml.
    { "en_US", "5 gal 2 qts", kRefused, kRefused, 20819.75, kRefused },
    { "de_DE", "5 gal 2 qts", kRefused, kRefused, 20819.75, kRefused },
    { "en_US", "5 l 200 ml", kRefused, kRefused, 5200, kRefused },
    { "de_DE", "5 l 200 ml", kRefused, kRefused, 5200, kRefused },
    // A unit of another kind is refused, never taken as the field's own.
    { "en_US", "5 gal", 5, kRefused, 18927.05, kRefused },
    { "de_DE", "5 gal", 5, kRefused, 18927.05, kRefused },
    // A plain-number field takes one number with its own mark, nothing more.
    { "en_US", "12 IBU 3", kRefused, kRefused, kRefused, kRefused },
    { "de_DE", "12 IBU 3", kRefused, kRefused, kRefused, kRefused },
    { "en_US", "12.5 %", 12.5, kRefused, kRefused, 12.5 },
    { "de_DE", "12,5 %", 12.5, kRefused, kRefused, 12.5 },
};

std::optional<double> storedNumber(const QString &stored)
{
    return stored.isEmpty() ? std::nullopt : std::optional<double>(NumberText::toDouble(stored));
}

void expectReading(const char *what, const TypedCase &c, std::optional<double> read, double expected)
{
    if (std::isnan(expected)) {
        EXPECT_FALSE(read.has_value()) << what << " of \"" << c.text << "\" in " << c.locale;
    } else if (!read) {
        ADD_FAILURE() << what << " of \"" << c.text << "\" in " << c.locale << " refused";
    } else { // stored quantities pass through single precision
        EXPECT_NEAR(*read, expected, std::max(1e-4, std::fabs(expected) * 1e-6))
            << what << " of \"" << c.text << "\" in " << c.locale;
    }
}

} // namespace

TEST(TypedNumber, EveryLocaleReadsTheTableAlike)
{
    const QLocale previous;
    UserDefaults::standard().set(QStringLiteral("Units"), Value(kMetric));
    for (const TypedCase &c : kCases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        DecimalPlaces::createFormatter();
        const QString text = QString::fromUtf8(c.text);
        expectReading("number", c, BRWTypedNumber::oneNumber(text), c.number);
        expectReading(
            "weight", c, storedNumber(BRWWeightValueTransformer::convertForStorage(Value(text))), c.grams);
        expectReading("volume", c, storedNumber(BRWVolumeValueTransformer::convertForStorage(Value(text))),
            c.millilitres);
        expectReading(
            "alpha", c, storedNumber(BRWPercentValueTransformer::convertForStorage(Value(text))), c.percent);
    }
    QLocale::setDefault(previous);
    DecimalPlaces::createFormatter();
}

// What a temperature field shows ("19.5 ˚C", with the ring above) is text it takes back: a
// brewer who changes one digit of it is not refused.
TEST(TypedNumber, TemperatureTextIsReadBack)
{
    const QLocale previous;
    const struct {
        const char *locale;
        int unit; // 1 Fahrenheit, 2 Celsius
        double expected;
    } cases[] = {
        { "en_US", 2, 19.5 },
        { "de_DE", 2, 19.5 },
        // 19.5 C shows as 67.1 F, which is 19.5 C again.
        { "en_US", 1, 19.5 },
        { "de_DE", 1, 19.5 },
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        DecimalPlaces::createFormatter();
        UserDefaults::standard().set(QStringLiteral("TemperatureUnit"), Value(c.unit));
        const QString shown
            = BRWTemperatureValueTransformer::convertForDisplay(Value(QStringLiteral("19.500000")), 1);
        const QString stored = BRWTemperatureValueTransformer::convertForStorage(Value(shown));
        ASSERT_FALSE(stored.isEmpty()) << shown.toStdString() << " refused in " << c.locale;
        EXPECT_NEAR(NumberText::toDouble(stored), c.expected, 1e-3) << shown.toStdString();
    }
    QLocale::setDefault(previous);
    DecimalPlaces::createFormatter();
}
