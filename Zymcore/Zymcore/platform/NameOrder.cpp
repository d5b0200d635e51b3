// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NameOrder.h"

#include <QCollator>
#include <QLocale>

#include <optional>

namespace
{

// The collator of this thread, made again when the program's locale has changed.
QCollator &collator()
{
    thread_local QLocale made = QLocale::c();
    thread_local std::optional<QCollator> collator;
    const QLocale current;
    if (!collator || !(current == made)) {
        made = current;
        const bool plain = current.language() == QLocale::C;
        collator.emplace(plain ? QLocale(QLocale::English, QLocale::UnitedStates) : current);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    return *collator;
}

} // namespace

namespace NameOrder
{

int compare(const QString &a, const QString &b)
{
    if (const int order = collator().compare(a, b); order != 0)
        return order;
    return QString::compare(a, b, Qt::CaseSensitive);
}

QCollatorSortKey sortKey(const QString &name)
{
    return collator().sortKey(name);
}

int compare(const QCollatorSortKey &keyA, const QString &a, const QCollatorSortKey &keyB, const QString &b)
{
    if (const int order = keyA.compare(keyB); order != 0)
        return order;
    return QString::compare(a, b, Qt::CaseSensitive);
}

} // namespace NameOrder
