// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Bundle.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace
{

// Makes the parent folders first, since QFile does not create them, then an empty file by opening
// it for writing; the destructor closes it. A failed ASSERT_TRUE leaves only this function, so the
// calling test goes on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Points the resources folder at a scratch folder for one test.
class BundleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_root = QDir(TestSupport::homeFolder()).filePath("Resources");
        // Clears what an earlier test left, because a stray file could change which match comes
        // first. The folder comes back with the first touch().
        QDir(m_root).removeRecursively();
        qputenv("ZYMORA_RESOURCES_DIR", m_root.toUtf8());
    }
    void TearDown() override { qunsetenv("ZYMORA_RESOURCES_DIR"); }

    QString at(const QString &relative) const { return QDir(m_root).filePath(relative); }

    QString m_root;
};

TEST_F(BundleTest, FindsResourcesByNameAndTypeInTheFolderAndItsSubfolders)
{
    // lists/Hops.plist and a/Hops.plist stand equally deep, so the folder's name decides between
    // them, although a/ is made later; lists/deeper/ loses by depth.
    touch(at("Examples.plist"));
    touch(at("templates/HTMLTemplate-Recipe.html"));
    touch(at("lists/Hops.plist"));
    touch(at("lists/deeper/Hops.plist"));
    touch(at("a/Hops.plist"));
    touch(at("templates/Full Mash Template.html"));
    touch(at("Top.plist"));
    touch(at("lists/Top.plist"));

    EXPECT_EQ(Bundle::resourcesDirectory(), m_root);
    // An empty expected path means that no resource may be found.
    const struct {
        QString name, type, expected;
    } cases[] = {
        { "Examples", "plist", at("Examples.plist") },
        { "HTMLTemplate-Recipe", "html", at("templates/HTMLTemplate-Recipe.html") },
        { "Full Mash Template", ".html", at("templates/Full Mash Template.html") },
        { "Hops", "plist", at("a/Hops.plist") }, // shallowest, then name order
        { "Top", "plist", at("Top.plist") }, // the folder itself before its subfolders
        { "Hops.plist", "", at("a/Hops.plist") }, // extension in the name
        { "lists/deeper/Hops", "plist", at("lists/deeper/Hops.plist") },
        { "Hops", "html", "" },
        { "Missing", "plist", "" },
        { "../Resources/Examples", "plist", "" },
        { "/etc/passwd", "", "" },
        { "", "plist", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Bundle::pathForResource(c.name, c.type), c.expected) << c.name.toStdString();
}

TEST(Bundle, WithoutTheVariableTheBuildTreesResourcesAreUsed)
{
    qunsetenv("ZYMORA_RESOURCES_DIR");
    // The macro shares the variable's name but is a string fixed when the test is compiled;
    // cleanPath gives it the normal form the comparison expects.
    EXPECT_EQ(Bundle::resourcesDirectory(), QDir::cleanPath(QStringLiteral(ZYMORA_RESOURCES_DIR)));
    EXPECT_TRUE(Bundle::pathForResource("Hops", "plist").endsWith("/lists/Hops.plist"));
}

} // namespace
