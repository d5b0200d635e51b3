// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A strip filled top to bottom from a start colour to an end colour (a flat fill when both are
// the same), optionally framed; the base of the program's bars.
class BRWGradientView : public QWidget
{
    Q_OBJECT
public:
    explicit BRWGradientView(QWidget *parent = nullptr);

    QColor startColor() const { return m_startColor; }
    void setStartColor(const QColor &color);
    QColor endColor() const { return m_endColor; }
    void setEndColor(const QColor &color);

    // Paints the gradient into the columns of rect over the view's full height.
    void drawGradient(QPainter &painter, const QRect &rect) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_startColor = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    QColor m_endColor = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    bool m_hasBorder = false;
};
