// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

class QAction;

// A search field: a line of text with a button at its end that empties it, shown while it holds
// text. The button's picture is drawn here, as the program's other small pictures are: the
// toolkit's own clear button asks the desktop's icon theme for it, which reads the theme's whole
// description (thousands of lines) on the main thread as the first page opens.
class SearchField : public QLineEdit
{
public:
    explicit SearchField(QWidget *parent = nullptr);

    // The button that empties the field.
    QAction *clearAction() const { return m_clear; }

private:
    QAction *m_clear;
};
