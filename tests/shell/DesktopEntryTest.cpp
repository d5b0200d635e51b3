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

    // Extension to MIME type, from the program's MIME definitions; BeerXML is plain XML.
    QMap<QString, QString> types { { QStringLiteral("xml"), QStringLiteral("application/xml") } };
    QFile definitions(sourceFile(QStringLiteral("Mac/zymora-mime.xml")));
    ASSERT_TRUE(definitions.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&definitions);
    QString current;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"mime-type")
            current = xml.attributes().value(QStringLiteral("type")).toString();
        else if (xml.name() == u"glob")
            types.insert(xml.attributes().value(QStringLiteral("pattern")).toString().mid(2), current);
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (const char *extension : { "zmr", "zm2", "rec", "xml", "ing" }) {
        const QString type = types.value(QString::fromLatin1(extension));
        EXPECT_FALSE(type.isEmpty()) << extension;
        EXPECT_TRUE(offered.contains(type)) << extension;
    }
}

} // namespace
