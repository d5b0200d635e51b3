// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <gtest/gtest.h>

#include <QString>

class QLineEdit;

// A fresh store with one recipe and one batch brewed from it, the application defaults registered,
// and the C locale for typing unless a test sets another.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs what the editor deferred (advisories, the profile warning, deletions).
    static void drainEvents();
    static Value storedRecipe(const QString &uuid);
    static Value storedBatch(const QString &uuid);
    // Types the text into the field and finishes editing, as a brewer pressing Return does.
    static void type(QLineEdit *field, const QString &text);

    QString recipeUUID;
    QString batchUUID;
};
