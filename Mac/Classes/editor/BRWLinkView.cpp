// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWLinkView.h"

#include "editor/BRWLinkViewDelegate.h"

#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

// Builds a row of flat buttons from what the delegate names and wraps them to the width at hand. A
// reload discards the old buttons, asks the delegate for the count and then for each title, and
// lays the new ones out; a later change of width repeats only the layout. Clicks go back to the
// delegate as the button's index.
BRWLinkView::BRWLinkView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    setPalette(shade);
    // The row never widens the editor; it grows a row instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(4);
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
    const int count = delegate->numberOfItemsInLinkView(this);
    for (int i = 0; i < count; ++i) {
        auto *button = new QPushButton(delegate->linkViewTitleAtIndex(this, i), this);
        button->setFont(bold);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        // The index is fixed when the button is made, so the delegate's items and the buttons
        // agree only until the items change; then a reload is due.
        connect(button, &QPushButton::clicked, this, [this, i] { buttonClicked(i); });
        m_buttons.append(button);
    }
    arrange();
}

void BRWLinkView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout sets the height, which brings another resize event; reacting to width alone ends
    // that circle.
    if (event->size().width() != event->oldSize().width())
        arrange();
}

void BRWLinkView::arrange()
{
    // 5 points before and after every button: 10 between two, 5 at each end; 2 above and below.
    constexpr int kEnd = 5, kGap = 10, kTopAndBottom = 2;
    int x = kEnd;
    int y = kTopAndBottom;
    int rowHeight = 0;
    for (QPushButton *button : m_buttons) {
        const QSize size = button->sizeHint();
        // The first button of a row never wraps, so one wider than the view leaves no empty row
        // above it. At width 200 with buttons 90 wide, the second ends at 195 and stays; the third
        // would start at 205 and wraps.
        if (x > kEnd && x + size.width() > width() - kEnd) {
            x = kEnd;
            y += rowHeight;
            rowHeight = 0;
        }
        button->setGeometry(x, y, size.width(), size.height());
        button->show();
        x += size.width() + kGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    setFixedHeight(y + rowHeight + kTopAndBottom);
}

void BRWLinkView::buttonClicked(int index)
{
    if (BRWLinkViewDelegate *delegate = m_delegate.get())
        delegate->linkViewClickedItemAtIndex(this, index);
}
