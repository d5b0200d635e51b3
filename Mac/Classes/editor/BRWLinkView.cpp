// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWLinkView.h"

#include "editor/BRWLinkViewDelegate.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>

BRWLinkView::BRWLinkView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    // 5 points before and after every button: 10 between two, 5 at each end.
    layout->setContentsMargins(5, 2, 5, 2);
    layout->setSpacing(10);
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    setPalette(shade);
    layout->addStretch(1);
    // The row never widens the editor: links that do not fit are cut off at the right.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void BRWLinkView::reloadData()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    BRWLinkViewDelegate *delegate = m_delegate.get();
    if (!delegate)
        return;
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(12);
    auto *row = static_cast<QHBoxLayout *>(layout());
    const int count = delegate->numberOfItemsInLinkView(this);
    for (int i = 0; i < count; ++i) {
        auto *button = new QPushButton(delegate->linkViewTitleAtIndex(this, i), this);
        button->setFont(bold);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, i] { buttonClicked(i); });
        row->insertWidget(row->count() - 1, button);
        m_buttons.append(button);
    }
}

void BRWLinkView::buttonClicked(int index)
{
    if (BRWLinkViewDelegate *delegate = m_delegate.get())
        delegate->linkViewClickedItemAtIndex(this, index);
}
