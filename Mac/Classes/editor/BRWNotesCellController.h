// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

class QPlainTextEdit;

// A row of free text: the recipe's notes, or one of a batch's brew-day notes. Typed text is put
// into the dictionary once, when editing ends (the view loses the focus, or a pop-up of another cell
// opens), never while typing; Return adds a line, Tab and Shift+Tab leave the note. A note that was
// not typed in writes nothing when left, so leaving it makes no undo step, and an undo made while
// the caret is in it holds: the note shows the stored text again.
class BRWNotesCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWNotesCellController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWNotesCellController() override;

    QPlainTextEdit *textView() const { return m_textView; }

    void prepareCell() override;
    void updateCell() override;
    void textDidBeginEditing();
    void textDidEndEditing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_textView = nullptr;
    bool m_editing = false;
};

// The batch's general notes: the notes of the batch's own copy of the recipe.
class BRWInheritedNotesCellController : public BRWNotesCellController
{
    Q_OBJECT
public:
    using BRWNotesCellController::BRWNotesCellController;
    void prepareCell() override;
};
