// SPDX-License-Identifier: GPL-3.0-or-later
// The style cell: the tick rule, the menu of the preferred set, and choosing a style.
#include "EditorFixture.h"

#include "editor/BRWItemEditorDetailViewController.h"
#include "editor/BRWStyleCellController.h"
#include "editor/BRWStyleMenu.h"
#include "editor/BRWTickMark.h"
#include "platform/UndoManager.h"
#include "store/BRWCoreDataModel.h"
#include "store/BRWStyles.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace
{

TEST(StyleTicks, TheTickRule)
{
    struct Case {
        float value;
        const char *minimum;
        const char *maximum;
        float tolerance;
        const char *image;
    };
    const Case cases[] {
        { 1.0604f, "1.040", "1.060", 0.0005f, "Ticked12" }, // inside the tolerance above
        { 1.0607f, "1.040", "1.060", 0.0005f, "Unticked12" },
        { 1.0394f, "1.040", "1.060", 0.0005f, "Unticked12" },
        { 1.0396f, "1.040", "1.060", 0.0005f, "Ticked12" },
        { 1.050f, "1.040", "1.060", 0.0005f, "Ticked12" },
        { 200.0f, "40", "60+", 0.05f, "Ticked12" }, // "+": no top
        { 39.96f, "40", "60+", 0.05f, "Ticked12" },
        { 39.9f, "40", "60+", 0.05f, "Unticked12" },
        { 12.0f, "0", "60", 0.05f, "" }, // a range given as "0" shows no mark
        { 12.0f, "10", "0", 0.05f, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 in %2..%3").arg(double(c.value)).arg(c.minimum, c.maximum).toStdString());
        EXPECT_EQ(BRWStyleCellController::tickImageName(c.value, c.minimum, c.maximum, c.tolerance),
            QString::fromLatin1(c.image));
    }
}

class StyleCell : public EditorFixture
{
};

TEST_F(StyleCell, TheMenuOffersThePreferredSetAndChoosingAStyleWritesIt)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWStyleCellController *>();
    ASSERT_NE(cell, nullptr);
    QComboBox *popUp = cell->stylePopUp();
    const int preferred = BRWStyles::userPreferredStyleGuidelines();
    const int styles = BRWStyles::sharedInstance().allStylesInGuidelines(preferred).size();
    ASSERT_GT(styles, 10);
    // Placeholder, separator, heading, then every style of the preferred set.
    EXPECT_EQ(popUp->count(), 3 + styles);
    EXPECT_EQ(int(cell->styleLookup().size()), popUp->count());
    EXPECT_FALSE(cell->styleLookup()[1]);
    EXPECT_FALSE(cell->styleLookup()[2]);

    // Choose the fourth style as the user does.
    const int index = 3 + 3;
    popUp->setCurrentIndex(index);
    emit popUp->activated(index);
    const Value chosen = cell->styleLookup()[index]->style;
    EXPECT_EQ(storedRecipe(recipeUUID)["StyleUUID"].toString(), chosen["UUID"].toString());
    EXPECT_EQ(storedRecipe(recipeUUID)["Style"].toString(), chosen["Name"].toString());
    EXPECT_EQ(editor.item()["StyleGuidelinesSource"].intValue(), preferred);
    // The ranges follow the chosen style and a mark is set for the OG.
    EXPECT_NE(cell->ogTextField()->text(), QStringLiteral("Undefined for Style"));
    EXPECT_FALSE(cell->ogTickbox()->imageName().isEmpty());

    // The placeholder shows "Undefined for Style" and stores the empty UUID.
    popUp->setCurrentIndex(0);
    emit popUp->activated(0);
    EXPECT_EQ(storedRecipe(recipeUUID)["StyleUUID"].toString(), QString());
    EXPECT_EQ(cell->ogTextField()->text(), QStringLiteral("Undefined for Style"));
    editor.removeObservations();
}

TEST_F(StyleCell, ItemsKeepTheStylesOwnTextAndTypingACodeOrANameChoosesIt)
{
    BRWItemEditorDetailViewController editor(nullptr);
    editor.setUuid(recipeUUID);
    auto *cell = editor.findChild<BRWStyleCellController *>();
    ASSERT_NE(cell, nullptr);
    QComboBox *popUp = cell->stylePopUp();
    const auto type = [popUp](const QString &text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(popUp, &press);
        }
    };
    const int preferred = BRWStyles::userPreferredStyleGuidelines();
    const Value styles = BRWStyles::sharedInstance().allStylesInGuidelines(preferred);
    // Each style's item is its full name as it stands, indented by drawing only; headings are not.
    const Value first = styles[0];
    EXPECT_EQ(
        popUp->itemText(3), first["Category"].toString() + QStringLiteral(" - ") + first["Name"].toString());
    EXPECT_TRUE(BRWStyleMenu::isIndented(popUp, 3));
    EXPECT_FALSE(BRWStyleMenu::isIndented(popUp, 2));

    // A code typed on the closed menu chooses that style, as a click on it would: once, when the
    // typing ends, not at each style the first keys passed (1A, then 18A).
    UndoManager &undo = *BRWCoreDataModel::sharedInstance().undoManager();
    const int steps = undo.undoCount();
    const auto endTyping = [popUp] {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(popUp, &enter);
    };
    type(QStringLiteral("18b"));
    const int coded = popUp->currentIndex();
    ASSERT_TRUE(cell->styleLookup()[coded]);
    EXPECT_EQ(cell->styleLookup()[coded]->style["Category"].toString(), QStringLiteral("18B"));
    endTyping();
    EXPECT_EQ(storedRecipe(recipeUUID)["StyleUUID"].toString(),
        cell->styleLookup()[coded]->style["UUID"].toString());
    EXPECT_EQ(undo.undoCount(), steps + 1);

    // After the typing pause, the start of a name finds that name.
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() <= QApplication::keyboardInputInterval())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString name = styles[5]["Name"].toString();
    type(name.left(12));
    endTyping();
    const int named = popUp->currentIndex();
    ASSERT_TRUE(cell->styleLookup()[named]);
    EXPECT_TRUE(cell->styleLookup()[named]->style["Name"].toString().startsWith(name.left(12)));
    EXPECT_EQ(
        storedRecipe(recipeUUID)["Style"].toString(), cell->styleLookup()[named]->style["Name"].toString());
    editor.removeObservations();
}

} // namespace
