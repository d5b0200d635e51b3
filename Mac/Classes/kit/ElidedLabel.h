// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

// A one-line label of plain text that, given less room than its text needs, ends it with an
// ellipsis ("Step Infusion Ma…") instead of cutting it off at the edge, and shows the whole text
// as its tool tip then. It may be narrower than its text, so a list row never grows past its list.
// Names in list rows (ingredients, mash steps, suppliers) are shown with it.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as painted now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
};
