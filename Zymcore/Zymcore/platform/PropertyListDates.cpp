// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PropertyListDates.h"

#include <QDate>

#include <bit>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace
{

// Replaces the text of date elements in an XML property list with small table indexes, and puts
// the dates back afterwards, through one tag walk used in both directions. When reading,
// prepareXml stores each parsed date in m_dates and writes its index as a date that many seconds
// after the start of 2001, which dateFor later resolves. When writing, placeholderFor hands out
// the indexes first and finishXml looks them up in the finished text. The table lives in the
// object, so one instance must serve both halves of a round trip.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

PropertyListDates::PropertyListDates(int maxDepth)
    : m_maxDepth(maxDepth)
{
}

// Looks the date up by its bit pattern, so equal dates share one index and a NaN finds itself
// again, which a comparison of doubles would not allow. Index 75 is later written as
// 2001-01-01T00:01:15Z.
int PropertyListDates::placeholderFor(double secondsSince2001)
{
    const quint64 bits = std::bit_cast<quint64>(secondsSince2001);
    auto it = m_indexByBits.constFind(bits);
    if (it != m_indexByBits.constEnd())
        return it.value();
    const int index = int(m_dates.size());
    m_dates.push_back(secondsSince2001);
    m_indexByBits.insert(bits, index);
    return index;
}

// NaN marks an index outside the table. A NaN stored as a date looks the same to callers, so
// finishXml refuses it too.
double PropertyListDates::dateFor(qint64 placeholder) const
{
    if (placeholder < 0 || quint64(placeholder) >= m_dates.size())
        return std::nan("");
    return m_dates[size_t(placeholder)];
}

bool PropertyListDates::prepareXml(QByteArray &bytes, QString *error)
{
    // The scan fills a separate buffer, because it reads through a view of the input; on failure
    // the caller's bytes stay as they were.
    QByteArray out;
    if (!scanXml(bytes, out, true, error))
        return false;
    bytes = out;
    return true;
}

bool PropertyListDates::finishXml(QByteArray &bytes, QString *error)
{
    QByteArray out;
    if (!scanXml(bytes, out, false, error))
        return false;
    bytes = out;
    return true;
}

// Walks the tags of an XML property list (skipping comments, CDATA sections and processing
// instructions, where a "<date>" is only text), counts container nesting and replaces the text of
// every <date> element: real dates by placeholders when reading, placeholders by real dates when
// finishing libplist's output.
bool PropertyListDates::scanXml(const QByteArray &in, QByteArray &out, bool reading, QString *error)
{
    const std::string_view s(in.constData(), size_t(in.size()));
    out.clear();
    out.reserve(in.size() + 64);
    size_t pos = 0;
    // First input byte not yet in the output. Skipped markup leaves it alone, so comments and
    // CDATA are copied through with the next stretch.
    size_t copied = 0;
    int depth = 0;
    bool subset = false;
    // An unterminated section runs to the end of the text, which ends the walk at the next search.
    auto skipTo = [&](size_t from, std::string_view end) {
        const size_t found = s.find(end, from);
        return found == std::string_view::npos ? s.size() : found + end.size();
    };
    while (true) {
        const size_t lt = s.find('<', pos);
        if (lt == std::string_view::npos)
            break;
        const std::string_view rest = s.substr(lt);
        if (rest.starts_with("<!--")) {
            pos = skipTo(lt + 4, "-->");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            pos = skipTo(lt + 9, "]]>");
            continue;
        }
        if (rest.starts_with("<?")) {
            pos = skipTo(lt + 2, "?>");
            continue;
        }
        // A document type with a subset of its own: its markup is scanned as any other, so a
        // closing tag there cannot hide the nesting that follows; the subset itself is refused.
        if (rest.starts_with("<!DOCTYPE")) {
            const size_t bracket = s.find('[', lt);
            const size_t end = s.find('>', lt);
            // A missing bracket is npos, larger than any position, so only a bracket before the
            // first closing angle counts. Scanning then resumes just inside it.
            if (bracket < end)
                subset = true;
            pos = bracket < end ? bracket + 1 : skipTo(lt, ">");
            continue;
        }
        const size_t gt = s.find('>', lt);
        if (gt == std::string_view::npos)
            break;
        std::string_view tag = s.substr(lt + 1, gt - lt - 1);
        const bool closing = tag.starts_with('/');
        const bool selfClosing = tag.ends_with('/');
        // The slash goes first, since the cut below stops at a slash and would leave a closing tag
        // without a name.
        if (closing)
            tag.remove_prefix(1);
        tag = tag.substr(0, std::min(tag.size(), tag.find_first_of(" \t\r\n/")));
        pos = gt + 1;
        if (tag == "array" || tag == "dict") {
            // The depth never goes below zero: a closing tag with nothing open is refused.
            if (closing && --depth < 0)
                return fail(error, QStringLiteral("The property list is nested too deeply."));
            if (!closing && !selfClosing && ++depth > m_maxDepth)
                return fail(error, QStringLiteral("The property list is nested too deeply."));
            continue;
        }
        if (tag != "date" || closing)
            continue;
        if (selfClosing)
            return fail(error, QStringLiteral("The property list holds an empty date."));
        // Searched without its angle bracket, so a closing tag with a space before the bracket is
        // found as well.
        const size_t end = s.find("</date", pos);
        if (end == std::string_view::npos)
            return fail(error, QStringLiteral("The property list holds an unterminated date."));
        const QByteArray text = QByteArray(s.data() + pos, qsizetype(end - pos)).trimmed();
        double seconds = 0;
        if (!parseXmlDate(text, &seconds))
            return fail(error,
                QStringLiteral("The property list holds an invalid date \"%1\".")
                    .arg(QString::fromUtf8(text.left(40))));
        double replacement = 0;
        if (reading) {
            replacement = placeholderFor(seconds);
        } else {
            replacement = dateFor(qint64(seconds));
            if (std::isnan(replacement))
                return fail(error, QStringLiteral("A date could not be written."));
        }
        // Copies up to and including the opening tag, then the new text; copying resumes at the
        // closing tag, which the loop then passes over.
        out.append(s.data() + copied, qsizetype(pos - copied));
        out.append(formatXmlDate(replacement));
        copied = end;
        pos = end;
    }
    if (subset)
        return fail(error, QStringLiteral("The property list declares a document type subset of its own."));
    out.append(s.data() + copied, qsizetype(s.size() - copied));
    return true;
}

bool PropertyListDates::parseXmlDate(const QByteArray &text, double *secondsSince2001)
{
    int pos = 0;
    auto number = [&](int width, int *value) {
        if (pos + width > text.size())
            return false;
        int v = 0;
        for (int i = 0; i < width; ++i) {
            const char c = text[pos + i];
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        pos += width;
        *value = v;
        return true;
    };
    auto next = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    if (!number(4, &year))
        return false;
    // The chain stops at the first part that is absent, and the defaults stand: "2001-05" gives 1
    // May at midnight. In "2001-5" the lone digit stays unread, so the length check below refuses
    // it.
    if (next('-') && number(2, &month) && next('-') && number(2, &day) && next('T') && number(2, &hour)
        && next(':') && number(2, &minute) && next(':'))
        number(2, &second);
    next('Z');
    if (pos != text.size())
        return false;
    const QDate date(year, month, day);
    // Second 60 is let through for leap seconds and counts as the next minute:
    // 2001-01-01T23:59:60Z gives 86400, the following midnight.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 60)
        return false;
    const qint64 days = date.toJulianDay() - QDate(2001, 1, 1).toJulianDay();
    *secondsSince2001 = double(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
    return true;
}

QByteArray PropertyListDates::formatXmlDate(double secondsSince2001)
{
    const qint64 first = QDate(1, 1, 1).toJulianDay();
    const qint64 last = QDate(9999, 12, 31).toJulianDay();
    const qint64 reference = QDate(2001, 1, 1).toJulianDay();
    // Infinities and NaN become 0, the start of 2001, as converting a NaN to an integer below
    // would be undefined.
    double whole = std::isfinite(secondsSince2001) ? std::floor(secondsSince2001) : 0;
    whole
        = std::clamp(whole, double(first - reference) * 86400.0, double(last - reference + 1) * 86400.0 - 1);
    const qint64 total = qint64(whole);
    qint64 days = total / 86400;
    qint64 rest = total % 86400;
    // Division truncates towards zero, so times before 2001 need a borrowed day: -1 gives day 0
    // and rest -1, corrected to day -1 and 86399, which is 2000-12-31T23:59:59Z.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const QDate date = QDate::fromJulianDay(reference + days);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(), date.day(),
        int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    return QByteArray(text);
}
