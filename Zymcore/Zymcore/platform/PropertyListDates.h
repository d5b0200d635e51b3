// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <QHash>
#include <vector>

// libplist 2.2 hands dates over as 32-bit seconds since 2001 plus microseconds, so dates before
// 1933 or after 2069 are lost. This class keeps dates out of libplist's hands when it reads and
// writes XML: before libplist reads the text, every <date> in it is swapped for a small
// placeholder (the date's index in a table, as whole seconds since 2001), and the table gives the
// exact date back when the tree is converted; on writing, dates go in as placeholders and the
// finished text gets the real dates back. The same walk over the tags refuses absurd nesting
// before libplist sees it.
class PropertyListDates
{
public:
    explicit PropertyListDates(int maxDepth);

    // Checks and rewrites input text in place; false and a message when it is unfit.
    bool prepareXml(QByteArray &bytes, QString *error);

    // The placeholder (whole seconds since 2001) that stands for a date when writing.
    int placeholderFor(double secondsSince2001);
    // The date behind a placeholder read back from libplist; NaN for an unknown one.
    double dateFor(qint64 placeholder) const;

    // Puts the real dates into libplist's output.
    bool finishXml(QByteArray &bytes, QString *error);

    // XML date text ("2001-01-01T00:00:00Z", also the shorter forms other writers use) to seconds
    // since 2001; false when it is not a date.
    static bool parseXmlDate(const QByteArray &text, double *secondsSince2001);
    // Whole seconds, dropping the fraction; years kept within 0001 to 9999.
    static QByteArray formatXmlDate(double secondsSince2001);

private:
    bool scanXml(const QByteArray &in, QByteArray &out, bool reading, QString *error);

    int m_maxDepth;
    std::vector<double> m_dates;
    QHash<quint64, int> m_indexByBits;
};
