// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWNotesCellController.h"


#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QSignalBlocker>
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
    if (m_editing)
        return;
    const QSignalBlocker blocker(m_textView);
    // Plain text only: whatever was pasted shows again in the one font.
    m_textView->setPlainText(representedObject()[keyName()].toString());
    m_textView->setFont(notesFont());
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
    Value notes = representedObject();
    if (!notes.isDictionary() || keyName().isEmpty() || !delegate())
        return;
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
