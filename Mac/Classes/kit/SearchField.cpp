// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/SearchField.h"

#include "kit/ProgramStrings.h"

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace
{

// A grey disc with a light cross, at the size and twice the size a field's button shows.
QIcon clearIcon()
{
    static const QIcon made = [] {
        QIcon icon;
        for (const int side : { 16, 32 }) {
            QPixmap pixmap(side, side);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(side / 16.0, side / 16.0);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x8e, 0x8e, 0x93));
            painter.drawEllipse(QRectF(1, 1, 14, 14));
            painter.setPen(QPen(QColor(0xf5, 0xf5, 0xf5), 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
            painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
            painter.end();
            icon.addPixmap(pixmap);
        }
        return icon;
    }();
    return made;
}

} // namespace

SearchField::SearchField(QWidget *parent)
    : QLineEdit(parent)
    , m_clear(new QAction(clearIcon(), ProgramStrings::text(QStringLiteral("Clear")), this))
{
    addAction(m_clear, QLineEdit::TrailingPosition);
    m_clear->setVisible(false);
    connect(m_clear, &QAction::triggered, this, [this] {
        if (!text().isEmpty()) {
            clear();
            emit textEdited(QString());
        }
    });
    connect(this, &QLineEdit::textChanged, m_clear,
        [this](const QString &shown) { m_clear->setVisible(!shown.isEmpty()); });
}
