// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What an alert shows of its message, so that it never reaches past the screen: a message that
// fits is shown whole; a longer one (an import report of a thousand recipes) shows its first
// lines and names how many more there are, with the whole message under Show Details, where it
// scrolls. A word longer than a line of the alert (a name of 300 letters from a file) may break
// anywhere rather than run past the alert's edge.
class AlertText
{
public:
    // Lines of about this many characters fill the alert's width, on a screen of 800 points too.
    static constexpr int kLineLength = 60;
    // At most this many such lines are shown in the alert itself.
    static constexpr int kMaximumLines = 20;

    struct Shown {
        QString informative;
        QString details; // empty when the informative text is the whole message
    };
    static Shown forMessage(const QString &message);
};
