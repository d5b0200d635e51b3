// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// One page of a page manager: its title and its view. The view is owned by whoever built it (the
// calculators window keeps all its pages for the run); the item only names it.
class BRWAuxilliaryViewItem
{
public:
    BRWAuxilliaryViewItem() = default;
    BRWAuxilliaryViewItem(const QString &title, QWidget *view)
        : m_title(title)
        , m_view(view)
    {
    }

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QWidget *view() const { return m_view; }

private:
    QString m_title;
    QPointer<QWidget> m_view;
};
