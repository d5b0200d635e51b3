// SPDX-License-Identifier: GPL-3.0-or-later
// While the sync sheet holds the main window, the menu's shortcuts wait with it: the sheet and its
// log answer Undo, Redo and Close Window themselves.
#include "support/TestSupport.h"
#include "sync/SyncSidesFixture.h"

#include "kit/ProgramKeys.h"
#include "tools/BRWSyncWindowController.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace SyncFixtures;

namespace
{

using TestSupport::activate;

class SyncSheetKeys : public SyncSides
{
};

TEST_F(SyncSheetKeys, UndoRedoAndCloseWindowAnswerInTheSheetAndItsLog)
{
    FakeDiscovery::failure = "Daemon not running";
    QAction undo, redo;
    ProgramKeys::setEditActions(&undo, &redo);
    QSignalSpy undone(&undo, &QAction::triggered);
    QSignalSpy redone(&redo, &QAction::triggered);
    auto sheet = std::make_unique<BRWSyncWindowController>();
    ASSERT_TRUE(activate(sheet.get()));
    sheet->logButton()->click();
    const QPointer<QWidget> log = sheet->logWindow();
    ASSERT_TRUE(log);
    for (QWidget *window : { static_cast<QWidget *>(sheet.get()), log.data() }) {
        ASSERT_TRUE(activate(window));
        QTest::keySequence(window, QKeySequence::Undo);
        QTest::keySequence(window, QKeySequence::Redo);
    }
    EXPECT_EQ(undone.count(), 2);
    EXPECT_EQ(redone.count(), 2);
    undo.setEnabled(false); // nothing to undo: the key does nothing
    QTest::keySequence(sheet.get(), QKeySequence::Undo);
    EXPECT_EQ(undone.count(), 2);

    QTest::keySequence(log, QKeySequence::Close);
    EXPECT_TRUE(!log || !log->isVisible());
    ASSERT_TRUE(activate(sheet.get()));
    QTest::keySequence(sheet.get(), QKeySequence::Close);
    EXPECT_FALSE(sheet->isVisible());
    ProgramKeys::setEditActions(nullptr, nullptr);
}

} // namespace
