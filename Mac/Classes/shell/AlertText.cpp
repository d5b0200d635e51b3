// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AlertText.h"

#include "kit/ProgramStrings.h"

#include <QStringList>

namespace
{

// The lines of the alert's width a line of the message takes.
int linesTaken(const QString &line)
{
    return std::max(1, int((line.size() + AlertText::kLineLength - 1) / AlertText::kLineLength));
}

// A zero-width space after every kLineLength characters of a word: a place to break the word
// that shows nothing (never between the halves of a surrogate pair).
QString breakable(const QString &line)
{
    QString out;
    out.reserve(line.size() + line.size() / AlertText::kLineLength);
    int run = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        out += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run >= AlertText::kLineLength && !c.isHighSurrogate()) {
            out += QChar(0x200B);
            run = 0;
        }
    }
    return out;
}

} // namespace

AlertText::Shown AlertText::forMessage(const QString &message)
{
    const QStringList lines = message.split(QLatin1Char('\n'));
    QStringList shown;
    int taken = 0;
    qsizetype kept = 0;
    for (; kept < lines.size(); ++kept) {
        const int more = linesTaken(lines.at(kept));
        // One line is kept free to say what is left out.
        if (taken + more > kMaximumLines - 1 && !(kept == lines.size() - 1 && taken + more <= kMaximumLines))
            break;
        taken += more;
        shown << breakable(lines.at(kept));
    }
    if (kept == lines.size())
        return { shown.join(QLatin1Char('\n')), QString() };
    shown << ProgramStrings::text(QStringLiteral("\u2026 and %1 more lines (Show Details shows them all)"))
                 .arg(lines.size() - kept);
    return { shown.join(QLatin1Char('\n')), message };
}
