// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorFixture.h"

#include "calculations/DecimalPlaces.h"
#include "kit/BRWDefaultsCatalogue.h"
#include "platform/UserDefaults.h"
#include "recipes/BRWBatchCreation.h"
#include "recipes/BRWRecipes.h"
#include "store/BRWCoreDataModel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>

// Gives an editor test its starting state and its tools. The process-wide defaults and data model
// are reset first, because values left by an earlier test would otherwise carry over; then one
// recipe and a batch of it are made, and their identifiers are kept for opening an editor. The
// stored... helpers read back through BRWRecipes instead of asking the editor, so a test can tell
// a saved value from one merely shown.
void EditorFixture::SetUp()
{
    QLocale::setDefault(QLocale::c());
    DecimalPlaces::createFormatter();
    UserDefaults::standard().resetForTesting();
    BRWDefaultsCatalogue::registerApplicationDefaults();
    BRWCoreDataModel::sharedInstance().resetForTesting();
    BRWCoreDataModel::sharedInstance().setDataStorage(BRWDataStorageApplicationSupport);
    BRWRecipes &recipes = BRWRecipes::sharedInstance();
    recipeUUID = recipes.createRecipeAndAddToGroupWithUUID(QString())["UUID"].toString();
    batchUUID = recipes.batchCreation().addBatchToRecipeWithUUID(recipeUUID)["UUID"].toString();
    // A fatal failure in SetUp makes gtest skip the test body.
    ASSERT_FALSE(recipeUUID.isEmpty());
    ASSERT_FALSE(batchUUID.isEmpty());
}

void EditorFixture::TearDown()
{
    // Deferred work has to run before the data it may use is reset.
    drainEvents();
    BRWCoreDataModel::sharedInstance().resetForTesting();
    QLocale::setDefault(QLocale::c());
    DecimalPlaces::createFormatter();
}

void EditorFixture::drainEvents()
{
    // Handling one event can post another, hence several rounds. processEvents leaves deferred
    // deletions alone, so they are sent explicitly.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

Value EditorFixture::storedRecipe(const QString &uuid)
{
    return BRWRecipes::sharedInstance().recipeForUUID(uuid);
}

Value EditorFixture::storedBatch(const QString &uuid)
{
    return BRWRecipes::sharedInstance().batchWithUUID(uuid);
}

void EditorFixture::type(QLineEdit *field, const QString &text)
{
    field->setText(text);
    // setText clears the modified mark, so it is set afterwards.
    field->setModified(true); // as a key press marks it
    emit field->editingFinished();
}
