// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWLinkViewDelegate.h"
#include "kit/BRWDelegatePointer.h"

#include <QList>
#include <QWidget>

class QPushButton;

// A row of link buttons, one per item its delegate names; a click on button i tells the delegate
// i. The editor uses it to jump to a cell. Buttons keep their natural width and wrap onto further
// rows when the editor is too narrow for them all, so every link stays readable and reachable.
class BRWLinkView : public QWidget
{
    Q_OBJECT
public:
    explicit BRWLinkView(QWidget *parent = nullptr);

    BRWLinkViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(BRWLinkViewDelegate *delegate) { m_delegate = delegate; }
    // Removes the buttons and makes one per item of the delegate.
    void reloadData();
    QList<QPushButton *> buttons() const { return m_buttons; }
    void buttonClicked(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places the buttons in as many rows as the width needs.
    void arrange();

    BRWDelegatePointer<BRWLinkViewDelegate> m_delegate;
    QList<QPushButton *> m_buttons;
};
