// SPDX-License-Identifier: GPL-3.0-or-later
// A page's text as the web engine is given it.
#include "web/WebPageContent.h"

#include <gtest/gtest.h>

// A page of megabytes is encoded in slices at once; the bytes are Qt's own UTF-8 of it, whatever
// lies where one slice ends and the next begins.
TEST(WebPageContentText, LargePagesAreTheSameUTF8InSlices)
{
    constexpr qsizetype slice = 256 * 1024; // the encoder's slice
    const QString beer = QString::fromUcs4(U"\U0001F37A"); // a surrogate pair: F0 9F 8D BA
    const auto page = [&](QStringView fill, qsizetype at, QStringView there) {
        QString text;
        while (text.size() < 3 * slice)
            text += fill;
        text.replace(at, there.size(), there.toString());
        return text;
    };
    const struct {
        const char *what;
        QString text;
    } cases[] = {
        { "plain text", page(u"<li>Pale Ale</li>\n", 0, u"") },
        { "accents and signs", page(u"Kölsch 5 °C → “Märzen” ", 0, u"") },
        { "a pair across the first slice's end", page(u"abc", slice - 1, beer) },
        { "a pair just before it", page(u"abc", slice - 2, beer) },
        { "a pair's first half alone at it", page(u"abc", slice - 1, u"\xD83C") },
        { "a pair's second half alone after it", page(u"abc", slice, u"\xDF7A") },
        { "a first half alone at the very end", page(u"ab", 3 * slice - 1, u"\xD83C") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebPageContent::utf8Of(c.text), c.text.toUtf8()) << c.what;
    const QByteArray across = WebPageContent::utf8Of(cases[2].text);
    EXPECT_EQ(across.mid(slice - 1, 4), QByteArray("\xF0\x9F\x8D\xBA")) << "the pair whole, once";
    EXPECT_EQ(WebPageContent::utf8Of(QStringLiteral("é")), QByteArray("\xC3\xA9"));
}
