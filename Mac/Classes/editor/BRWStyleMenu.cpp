// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWStyleMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace
{

// The level an item is drawn at, kept in the item's data beside its text.
constexpr int IndentRole = Qt::UserRole + 40;

bool isSeparator(const QModelIndex &index)
{
    return index.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

class IndentingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Separators are drawn as a thin line, as the combo box's own delegate draws them.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!isSeparator(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int y = option.rect.center().y();
        painter->save();
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
        painter->drawLine(option.rect.left() + 4, y, option.rect.right() - 4, y);
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int level = index.data(IndentRole).toInt();
        if (level > 0)
            option->rect.adjust(level * option->fontMetrics.height(), 0, 0, 0);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (isSeparator(index))
            return { size.width(), 7 };
        size.rwidth() += index.data(IndentRole).toInt() * option.fontMetrics.height();
        return size;
    }
};

} // namespace

BRWStyleMenu::BRWStyleMenu(QComboBox *popUp, Keys keys)
    : QObject(popUp)
    , m_popUp(popUp)
    , m_keys(std::move(keys))
    , m_typingEnds(new QTimer(this))
{
    popUp->setItemDelegate(new IndentingDelegate(popUp));
    popUp->installEventFilter(this);
    popUp->view()->installEventFilter(this);
    m_typingEnds->setSingleShot(true);
    connect(m_typingEnds, &QTimer::timeout, this, &BRWStyleMenu::finishTyping);
}

void BRWStyleMenu::finishTyping()
{
    m_typingEnds->stop();
    if (!m_choicePending)
        return;
    m_choicePending = false;
    emit m_popUp->activated(m_popUp->currentIndex());
}

void BRWStyleMenu::setIndented(QComboBox *popUp, int index)
{
    popUp->setItemData(index, 1, IndentRole);
}

bool BRWStyleMenu::isIndented(const QComboBox *popUp, int index)
{
    return popUp->itemData(index, IndentRole).toInt() > 0;
}

int BRWStyleMenu::matchingIndex(const QString &typed) const
{
    const int count = m_popUp->count();
    // A first key looks past the current item, so that pressing it again steps on; a longer text
    // refines the search and may keep the current item.
    const int current
        = m_popUp->view()->isVisible() ? m_popUp->view()->currentIndex().row() : m_popUp->currentIndex();
    const int start = typed.size() > 1 ? qMax(current, 0) : current + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        for (const QString &key : m_keys(index))
            if (key.startsWith(typed, Qt::CaseInsensitive))
                return index;
    }
    return -1;
}

bool BRWStyleMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (m_choicePending
        && ((watched == m_popUp && event->type() == QEvent::FocusOut)
            || (watched == m_popUp->view() && event->type() == QEvent::Show)))
        finishTyping();
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_popUp && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && m_choicePending) {
        finishTyping();
        return true;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    return typed(text, watched == m_popUp->view());
}

bool BRWStyleMenu::typed(const QString &text, bool open)
{
    // Keys typed within the platform's input interval make one search text, as in any list.
    if (!m_sinceLastKey.isValid() || m_sinceLastKey.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_sinceLastKey.start();
    if (m_typed.isEmpty() && text.trimmed().isEmpty())
        return false;
    m_typed += text;
    const int index = matchingIndex(m_typed);
    if (index < 0)
        return true;
    if (open) {
        m_popUp->view()->setCurrentIndex(m_popUp->model()->index(index, m_popUp->modelColumn()));
        return true;
    }
    if (index != m_popUp->currentIndex()) {
        m_popUp->setCurrentIndex(index);
        m_choicePending = true;
    }
    if (m_choicePending)
        m_typingEnds->start(QApplication::keyboardInputInterval());
    return true;
}
