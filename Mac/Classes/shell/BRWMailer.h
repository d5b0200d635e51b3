// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Opens a new message in the user's mail program through a mailto address.
class BRWMailer
{
public:
    // True when the desktop took the address.
    static bool mailAndEditMessage(const QString &subject, const QString &body, const QString &to);
    // The mailto address for a message; each part escaped on its own so that a "&" or "?" in the
    // subject or body cannot cut the message short.
    static QString mailtoAddress(const QString &subject, const QString &body, const QString &to);
};
