// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace
{

QString sourceFile(const QString &relative)
{
    return QDir(qEnvironmentVariable("ZYMORA_SOURCE_DIR", QStringLiteral(ZYMORA_TEST_SOURCE_DIR)))
        .filePath(relative);
}

TEST(DesktopEntry, EveryFileKindTheProgramReadsIsOfferedToTheDesktop)
{
    QFile desktop(sourceFile(QStringLiteral("Mac/Zymora.desktop")));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString entry = QString::fromUtf8(desktop.readAll());
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=Zymora %F\n"))) << "files arrive as arguments";
    const QRegularExpressionMatch mime
        = QRegularExpression(QStringLiteral("\nMimeType=([^\n]*)\n")).match(entry);
    ASSERT_TRUE(mime.hasMatch());
    const QStringList offered = mime.captured(1).split(u';', Qt::SkipEmptyParts);

    // Extension to MIME type, from the program's MIME definitions; BeerXML by its content.
    QMap<QString, QString> types;
    QString current, beerXmlRoot;
    int beerXmlPriority = -1;
    QFile definitions(sourceFile(QStringLiteral("Mac/zymora-mime.xml.in")));
    ASSERT_TRUE(definitions.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&definitions);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"mime-type")
            current = attributes.value(QStringLiteral("type")).toString();
        else if (xml.name() == u"glob")
            types.insert(attributes.value(QStringLiteral("pattern")).toString().mid(2), current);
        else if (xml.name() == u"root-XML")
            beerXmlRoot = current + u' ' + attributes.value(QStringLiteral("localName")).toString();
        else if (xml.name() == u"magic")
            beerXmlPriority = attributes.value(QStringLiteral("priority")).toInt();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(beerXmlRoot, QStringLiteral("application/x-beerxml RECIPES"));
    // Which .xml files the desktop calls BeerXML is tried against a real database
    // (tests/scripts/installed_file_kinds.sh); here only that the content decides.
    EXPECT_GT(beerXmlPriority, 40) << "above XML's own rule";
    for (const char *extension : { "zmr", "zm2", "rec", "xml", "ing" }) {
        const QString type = types.value(QString::fromLatin1(extension));
        EXPECT_FALSE(type.isEmpty()) << extension;
        EXPECT_TRUE(offered.contains(type)) << extension;
    }
    // Only the program's own kinds: never every XML file.
    for (const char *general : { "application/xml", "text/xml", "application/json" })
        EXPECT_FALSE(offered.contains(QString::fromLatin1(general))) << general;
    EXPECT_EQ(offered.size(), 5);

    // The entry's icon is the one installed in the icon theme under that name.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nIcon=zymora\n")));
    EXPECT_TRUE(QFile::exists(sourceFile(QStringLiteral("Mac/icons/zymora.svg"))));
}

} // namespace
