// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"
#include "support/FreshHome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

class BRWRecipeDataStoreImportOperation;

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A fresh home and store for each test, with small libraries of real brewing items (a few malts,
// hops, yeasts and other ingredients, one equipment profile and one mash schedule), the import
// results recorded, and a scratch folder for files.
class FormatsTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the file imports on the main operation queue until it is empty.
    void importFiles(const QStringList &paths);
    QString writeScratch(const QString &name, const QByteArray &bytes) const;
    QString scratch() const { return m_scratch.path(); }
    static QByteArray readFile(const QString &path);
    static QString fixture(const QString &name);

    int storedRecipeCount() const;
    // The stored recipe whose title is given (null when none or several).
    static Value storedRecipeTitled(const QString &title);
    // The bitterness settings a brewer starts with, so the recipes' IBU are worked out.
    static void registerBitternessDefaults();
    // Writes the recipe dictionary as a zm2 or zmr file, by the name's extension, and imports it.
    void importRecipeFile(const QString &name, const Value &recipe);
    // Imports an earlier version's "Recipes.plist" holding these recipes, as the first-run import
    // does, and gives the import's operation (null when none ran).
    std::shared_ptr<BRWRecipeDataStoreImportOperation> importEarlierRecipes(const Value &recipes);

    QStringList succeeded;
    QStringList failed;
    // For each file, in order: the reason it failed, or the problems of its success, joined.
    QStringList reports;

private:
    FreshHome m_home;
    QTemporaryDir m_scratch;
};

namespace FormatsFixtureIds
{
inline const char *kPaleMalt = "F0000000-0000-4000-8000-000000000001";
inline const char *kCrystal = "F0000000-0000-4000-8000-000000000002";
inline const char *kCascade = "F0000000-0000-4000-8000-000000000011";
inline const char *kGoldings = "F0000000-0000-4000-8000-000000000012";
inline const char *kUS05 = "F0000000-0000-4000-8000-000000000021";
inline const char *kWyeast1056 = "F0000000-0000-4000-8000-000000000022";
inline const char *kIrishMoss = "F0000000-0000-4000-8000-000000000031";
inline const char *kProfile = "F0000000-0000-4000-8000-000000000041";
} // namespace FormatsFixtureIds
