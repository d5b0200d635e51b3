// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWLinkView.h"

#include "editor/BRWLinkViewDelegate.h"

#include <QHBoxLayout>
#include <QPushButton>

BRWLinkView::BRWLinkView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    layout->addStretch(1);
    // The row never widens the editor: links that do not fit are cut off at the right.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void BRWLinkView::reloadData()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    if (!m_delegate)
        return;
    auto *row = static_cast<QHBoxLayout *>(layout());
    const int count = m_delegate->numberOfItemsInLinkView(this);
    for (int i = 0; i < count; ++i) {
        auto *button = new QPushButton(m_delegate->linkViewTitleAtIndex(this, i), this);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, i] { buttonClicked(i); });
        row->insertWidget(row->count() - 1, button);
        m_buttons.append(button);
    }
}

void BRWLinkView::buttonClicked(int index)
{
    if (m_delegate)
        m_delegate->linkViewClickedItemAtIndex(this, index);
}
