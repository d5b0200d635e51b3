// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SourceListItem.h"

SourceListItem SourceListItem::itemWithTitle(const QString &title, const QString &identifier)
{
    return itemWithTitle(title, identifier, QString(), -1);
}

SourceListItem SourceListItem::itemWithTitle(
    const QString &title, const QString &identifier, const QString &icon)
{
    return itemWithTitle(title, identifier, icon, -1);
}

SourceListItem SourceListItem::itemWithTitle(
    const QString &title, const QString &identifier, const QString &icon, long long badgeValue)
{
    SourceListItem item;
    item.title = title;
    item.identifier = identifier;
    item.icon = icon;
    item.badgeValue = badgeValue;
    return item;
}
