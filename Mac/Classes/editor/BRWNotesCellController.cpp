// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWNotesCellController.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QVBoxLayout>

namespace
{

QFont notesFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(13);
    return font;
}

} // namespace

BRWNotesCellController::BRWNotesCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    m_textView = new QPlainTextEdit(this);
    m_textView->setMinimumHeight(110);
    // Tab and Shift+Tab move on to the next field, as in every other row; Return adds a line.
    m_textView->setTabChangesFocus(true);
    m_textView->installEventFilter(this);
    contentLayout()->addWidget(m_textView);
    // A pop-up of another cell takes the focus before it changes the item, so the note is in first.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
        if (m_editing && old == m_textView)
            textDidEndEditing();
    });
}

BRWNotesCellController::~BRWNotesCellController()
{
    if (m_textView)
        m_textView->removeEventFilter(this);
}

void BRWNotesCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    m_textView->setFont(notesFont());
    // A screen reader names the text by the notes it holds ("Boil Notes"), not by the box alone.
    m_textView->setAccessibleName(title());
}

void BRWNotesCellController::updateCell()
{
    BRWItemEditorCellController::updateCell();
    // Text typed and not yet committed stays; otherwise the note shows what is stored, also while
    // the caret is in it (after an undo the stored note is an older one).
    if (m_textView->document()->isModified())
        return;
    const QString stored = representedObject()[keyName()].toString();
    if (m_textView->toPlainText() != stored || !m_editing) {
        const QSignalBlocker blocker(m_textView);
        // Plain text only: whatever was pasted shows again in the one font.
        m_textView->setPlainText(stored);
        m_textView->setFont(notesFont());
    }
    m_textView->document()->setModified(false);
}

void BRWNotesCellController::textDidBeginEditing()
{
    m_editing = true;
}

void BRWNotesCellController::textDidEndEditing()
{
    if (!m_editing)
        return;
    m_editing = false;
    // Only what the brewer typed: a note merely passed through, or shown again after an undo,
    // writes nothing back.
    if (!m_textView->document()->isModified())
        return;
    Value notes = representedObject();
    if (!notes.isDictionary() || keyName().isEmpty() || !delegate())
        return;
    m_textView->document()->setModified(false);
    notes.set(keyName(), Value(m_textView->toPlainText()));
    reportChange(keyName());
}

bool BRWNotesCellController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textView) {
        if (event->type() == QEvent::FocusIn)
            textDidBeginEditing();
        else if (event->type() == QEvent::FocusOut)
            textDidEndEditing();
    }
    return BRWItemEditorCellController::eventFilter(watched, event);
}

void BRWInheritedNotesCellController::prepareCell()
{
    setRepresentedObject(batchRecipe());
    BRWNotesCellController::prepareCell();
}
