// SPDX-License-Identifier: GPL-3.0-or-later
// Our binary property lists against an independent implementation: libplist reads what we write
// and we read what libplist writes.
#include "platform/PropertyList.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <locale.h>

namespace
{

using Format = PropertyList::Format;

Value sample()
{
    Value tree = Value::dictionary();
    tree.set("Ascii", "Hallertau");
    tree.set("Unicode", QStringLiteral("Märzen ☃"));
    tree.set("Long", QString(300, QLatin1Char('x')));
    tree.set("Small", 7);
    tree.set("Medium", 70000);
    tree.set("Big", 1LL << 40);
    tree.set("Negative", -3);
    tree.set("Real", 0.1);
    tree.set("True", true);
    tree.set("False", false);
    tree.set("Date", Value::date(-3187296000.0)); // 1900, outside libplist's own 32-bit API
    tree.set("Data", QByteArray(40, '\x7f'));
    Value many = Value::array();
    for (int i = 0; i < 300; ++i) // more than 255 objects: two-byte references
        many.append(QStringLiteral("item %1").arg(i));
    tree.set("Many", many);
    tree.set(
        "Refs", Value::array({ PropertyList::uid(1), PropertyList::uid(300), PropertyList::uid(70000) }));
    return tree;
}

QByteArray libplistRoundTrip(const QByteArray &bytes, bool toBinary)
{
    // libplist reads XML reals with the C library's locale, which Qt sets to the user's: a
    // German locale would read "0.1" as 0. It is asked in the C locale, as the program does.
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(cLocale);
    struct Restore {
        locale_t previous, c;
        ~Restore()
        {
            uselocale(previous);
            freelocale(c);
        }
    } restore { previous, cLocale };
    plist_t root = nullptr;
    if (toBinary)
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    else
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root)
        return QByteArray();
    char *out = nullptr;
    uint32_t length = 0;
    if (toBinary)
        plist_to_bin(root, &out, &length);
    else
        plist_to_xml(root, &out, &length);
    plist_free(root);
    QByteArray result(out, qsizetype(length));
    std::free(out);
    return result;
}

TEST(BinaryPropertyList, LibplistReadsWhatWeWrite)
{
    const Value tree = sample();
    const QByteArray ours = PropertyList::write(tree, Format::Binary);
    const QByteArray viaLibplist = libplistRoundTrip(ours, false); // libplist: binary in, XML out
    ASSERT_FALSE(viaLibplist.isEmpty());
    QString error;
    EXPECT_EQ(PropertyList::read(viaLibplist, &error), tree) << error.toStdString();
}

TEST(BinaryPropertyList, WeReadWhatLibplistWrites)
{
    const Value tree = sample();
    const QByteArray theirs
        = libplistRoundTrip(PropertyList::write(tree, Format::XML), true); // XML in, binary out
    ASSERT_TRUE(theirs.startsWith("bplist00"));
    QString error;
    EXPECT_EQ(PropertyList::read(theirs, &error), tree) << error.toStdString();
}

} // namespace
