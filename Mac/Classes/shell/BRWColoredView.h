// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A background painted with a vertical gradient (very light greys unless told otherwise); the
// root view of the no-recipe page. Setting the gradient does not repaint by itself.
class BRWColoredView : public QWidget
{
    Q_OBJECT
public:
    explicit BRWColoredView(QWidget *parent = nullptr);

    void setGradient(const QColor &top, const QColor &bottom);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_top = QColor::fromRgbF(0.98f, 0.98f, 0.98f);
    QColor m_bottom = QColor::fromRgbF(0.93f, 0.93f, 0.93f);
};
