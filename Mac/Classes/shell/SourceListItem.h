// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// One row of the main window's source list: its title, the identifier that decides which page it
// shows, an optional icon and badge, and the rows under it. Rows are rebuilt at every refresh of
// the list, so identifiers, not row objects, carry the selection and expanded state across.
class SourceListItem
{
public:
    static SourceListItem itemWithTitle(const QString &title, const QString &identifier);
    static SourceListItem itemWithTitle(const QString &title, const QString &identifier, const QString &icon);
    static SourceListItem itemWithTitle(
        const QString &title, const QString &identifier, const QString &icon, long long badgeValue);

    QString title;
    QString identifier;
    // The name of the image resource shown as the row's icon; empty for none.
    QString icon;
    long long badgeValue = -1;
    QList<SourceListItem> children;

    bool hasBadge() const { return badgeValue != -1; }
    bool hasChildren() const { return !children.isEmpty(); }
    bool hasIcon() const { return !icon.isEmpty(); }
};
