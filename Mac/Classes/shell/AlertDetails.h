// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QMessageBox;

// The whole message of a long alert, under its Show Details button, is laid out only once the
// brewer asks for it: the report of an import of fifty
// thousand recipes holds tens of thousands of notes, whose laid-out document took some 25 MB for
// as long as the report stood open, read or not. Until then the details hold the message's first
// line.
class AlertDetails
{
public:
    AlertDetails() = delete;

    static void giveWhenAsked(QMessageBox *box, const QString &details);
};
