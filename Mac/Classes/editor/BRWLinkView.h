// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

class BRWLinkViewDelegate;
class QPushButton;

// A row of link buttons, one per item its delegate names; a click on button i tells the delegate
// i. The editor uses it to jump to a cell.
class BRWLinkView : public QWidget
{
    Q_OBJECT
public:
    explicit BRWLinkView(QWidget *parent = nullptr);

    BRWLinkViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(BRWLinkViewDelegate *delegate) { m_delegate = delegate; }
    // Removes the buttons and makes one per item of the delegate.
    void reloadData();
    QList<QPushButton *> buttons() const { return m_buttons; }
    void buttonClicked(int index);

private:
    BRWLinkViewDelegate *m_delegate = nullptr;
    QList<QPushButton *> m_buttons;
};
