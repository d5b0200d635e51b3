// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/LibraryRowDelegate.h"

#include "kit/BRWIngredientTVRowView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace
{

// The row's margins, as a BRWIngredientTVRowView lays its labels out.
constexpr int SideMargin = 6;
// Counted twice in rowPixels and taken off again in titleRect and paint, so the measured height
// and the painted areas agree.
constexpr int EndMargin = 2;

} // namespace

LibraryRowDelegate::LibraryRowDelegate(Subtitle subtitle, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_subtitle(std::move(subtitle))
{
}

// 85 percent of the name's size, so 12 points give 10.2. Measuring and painting both use this
// font, which keeps the row height right for the text.
QFont LibraryRowDelegate::subtitleFont(const QFont &title)
{
    QFont small = title;
    small.setPointSizeF(title.pointSizeF() * 0.85);
    return small;
}

// Takes the larger of the design height and what the lines need. With lines of 20 and 17 pixels
// the need is 20 + 17 + 4 = 41, which wins over a design height of 40.
int LibraryRowDelegate::rowPixels(const QFont &font) const
{
    int lines = QFontMetrics(font).height();
    if (showsSubtitle())
        lines += QFontMetrics(subtitleFont(font)).height();
    return std::max(BRWIngredientTVRowView::rowHeight(m_points, font), lines + 2 * EndMargin);
}

QSize LibraryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // No width of its own: a row is as wide as the list, and a long name ends in an ellipsis.
    return { 0, rowPixels(option.font) };
}

QRect LibraryRowDelegate::titleRect(const QStyleOptionViewItem &option) const
{
    const QRect content = option.rect.adjusted(SideMargin, EndMargin, -SideMargin, -EndMargin);
    if (!showsSubtitle())
        return content;
    // Two lines share the spare height, each in the middle of its share.
    const int titleLine = QFontMetrics(option.font).height();
    const int subtitleLine = QFontMetrics(subtitleFont(option.font)).height();
    // With 36 pixels of content and lines of 16 and 14, 6 are spare: the name gets 16 + 3 = 19 and
    // the subtitle the other 17. The floor of 0 keeps a row that is too low from shrinking the
    // name's line.
    const int spare = std::max(0, content.height() - titleLine - subtitleLine);
    return QRect(content.left(), content.top(), content.width(), titleLine + spare / 2);
}

void LibraryRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    // Fills the copy with the row's text and state. The text is then taken out, so that the style
    // draws the background and selection but not the name, which is painted below.
    initStyleOption(&background, index);
    const QString title = background.text;
    background.text.clear();
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, view);

    const bool selected = option.state & QStyle::State_Selected;
    // An empty function would throw when called, so it is tested first.
    const QString subtitle = showsSubtitle() && m_subtitle ? m_subtitle(index.row()) : QString();
    // A row without a subtitle has its name in the middle.
    const QRect titleArea = subtitle.isEmpty()
        ? option.rect.adjusted(SideMargin, EndMargin, -SideMargin, -EndMargin)
        : titleRect(option);
    // The view uses the same painter for other rows, so the font and pen set here are undone at
    // the end.
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(option.font).elidedText(title, Qt::ElideRight, titleArea.width()));
    if (!subtitle.isEmpty()) {
        const QFont small = subtitleFont(option.font);
        // QRect's bottom is its last row of pixels, hence the + 1. In a row from 0 to 39 with a
        // name area from 2 to 20, the subtitle starts at 21 and is 39 - 2 - 20 = 17 high, ending
        // at 37, just above the margin.
        const QRect area(titleArea.left(), titleArea.bottom() + 1, titleArea.width(),
            option.rect.bottom() - EndMargin - titleArea.bottom());
        // Fixed greys, lighter on a selected row to stand out from the highlight.
        const float level = selected ? 0.9f : 0.55f;
        painter->setFont(small);
        painter->setPen(QColor::fromRgbF(level, level, level));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(small).elidedText(subtitle, Qt::ElideRight, area.width()));
    }
    painter->restore();
}

bool LibraryRowDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The whole name where the row cuts it short.
    const QString title = index.data(Qt::DisplayRole).toString();
    // Only the width matters here, and it is the same with or without a subtitle, so the test
    // agrees with what paint cut short.
    const QRect area = titleRect(option);
    if (QFontMetrics(option.font).elidedText(title, Qt::ElideRight, area.width()) != title)
        QToolTip::showText(event->globalPos(), title, view);
    else
        QToolTip::hideText();
    // Marks the tool tip event as handled, even when the name fits and an earlier tip was just
    // hidden.
    return true;
}
