// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

#include <functional>

// Paints a library list's rows: the item's name (the row's display text), and beneath it, in a row
// tall enough, its subtitle, lighter and smaller, as a BRWIngredientTVRowView shows them. A list
// of hundreds or thousands of items then costs one plain entry per item, and only the rows in
// sight are laid out and painted; a widget for every row made each visit to a library page stand
// still while they were all made and laid out. The subtitle of a row is asked for only as it is
// painted. A name cut short ends with an ellipsis and shows whole as the row's tool tip.
class LibraryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Subtitle = std::function<QString(int row)>;

    LibraryRowDelegate(Subtitle subtitle, QObject *parent);

    // The row's height as the design gives it in points (22 for one line, 40 for two); rows
    // taller than 22 points show the subtitle.
    void setRowHeight(int points) { m_points = points; }
    bool showsSubtitle() const { return m_points > 22; }
    // The row's height in pixels for the view's font: never lower than its lines need.
    int rowPixels(const QFont &font) const;
    static QFont subtitleFont(const QFont &title);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    // The part of the row the name is painted in.
    QRect titleRect(const QStyleOptionViewItem &option) const;

    Subtitle m_subtitle;
    int m_points = 40;
};
