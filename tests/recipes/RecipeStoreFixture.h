// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RecipeStandIns.h"

#include "platform/UndoManager.h"
#include "recipes/BRWRecipes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh home and store for each test, the small stand-in libraries, and alerts recorded.
class RecipeStoreTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    UndoManager &undo();
    QString imagesFolder() const;
    // A stored recipe (made and filled through the library) with the given title.
    Value storedRecipe(const QString &title);
    QStringList imageFiles() const;

    BRWRecipes &recipes = BRWRecipes::sharedInstance();

private:
    QTemporaryDir m_home;
    QByteArray m_savedHome;
    QByteArray m_savedDataHome;
};
