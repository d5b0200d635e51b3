// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWIngredientTVRowView.h"

#include "kit/ElidedLabel.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QtMath>

#include <algorithm>

BRWIngredientTVRowView::BRWIngredientTVRowView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setVerticalSpacing(0);
    // Names from the libraries and from files: plain text, ended with an ellipsis in a narrow list.
    m_title = new ElidedLabel(this);
    m_subtitle = new ElidedLabel(this);
    QFont small = m_subtitle->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_subtitle->setFont(small);
    m_value = new QLabel(this);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_title, 0, 0);
    layout->addWidget(m_subtitle, 1, 0);
    layout->addWidget(m_value, 0, 1, 2, 1);
    layout->setColumnStretch(0, 1);
    m_subtitle->installEventFilter(this);
    setBackgroundStyle(BackgroundStyle::Light);
}

bool BRWIngredientTVRowView::eventFilter(QObject *watched, QEvent *event)
{
    // A row of one line gives its spare height to the title, so the title sits in the middle of
    // a row that the font made taller than the design's.
    if (watched == m_subtitle
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        static_cast<QGridLayout *>(layout())->setRowStretch(0, event->type() == QEvent::HideToParent ? 1 : 0);
    return QWidget::eventFilter(watched, event);
}

void BRWIngredientTVRowView::setBackgroundStyle(BackgroundStyle style)
{
    m_style = style;
    const bool dark = style == BackgroundStyle::Dark;
    QPalette valuePalette = m_value->palette();
    valuePalette.setColor(QPalette::WindowText, dark ? Qt::white : palette().color(QPalette::WindowText));
    m_value->setPalette(valuePalette);
    QPalette subtitlePalette = m_subtitle->palette();
    const float level = dark ? 0.9f : 0.55f;
    subtitlePalette.setColor(QPalette::WindowText, QColor::fromRgbF(level, level, level));
    m_subtitle->setPalette(subtitlePalette);
}

int BRWIngredientTVRowView::rowHeight(int points, const QWidget *rowView)
{
    const int scaled = rowHeight(points, rowView ? rowView->font() : QApplication::font());
    return rowView ? std::max(scaled, rowView->sizeHint().height()) : scaled;
}

int BRWIngredientTVRowView::rowHeight(int points, const QFont &font)
{
    constexpr double DesignLinePixels = 16.0;
    const QFontMetricsF metrics(font);
    return qCeil(points * std::max(1.0, metrics.lineSpacing() / DesignLinePixels));
}
