// SPDX-License-Identifier: GPL-3.0-or-later
// The machinery every page shares: finding and reading templates, replacing markers, the page
// header values and the one-decimal number text.
#include "rendering/BRWHTML.h"

#include "calculations/DecimalPlaces.h"
#include "platform/Bundle.h"
#include "platform/NameOrder.h"
#include "platform/NumberText.h"
#include "platform/PropertyList.h"
#include "rendering/BRWTemplateValues.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

const QString kMarker = QStringLiteral("<*KEYNAME=");

QString textOf(const Value &value)
{
    if (value.isString() || value.isNumber())
        return value.toString();
    return QString(); // arrays, dictionaries and dates are never named by a template
}

} // namespace

QString BRWHTML::replaceKeysInString(const QString &templateText, const Value &values)
{
    if (templateText.isEmpty())
        return QString::fromLatin1("");
    if (!values.isDictionary() || values.size() == 0)
        return templateText;

    // One pass from the start: text between markers is kept, each marker is replaced by its
    // value, and the search goes on after the marker in the template, so nothing inserted is ever
    // read as a marker. This also makes every substitution end, whatever the values hold. The
    // page is then made at its whole size at once: a value may be megabytes of list.
    const QStringView text(templateText);
    std::vector<QStringView> between;
    std::vector<QString> inserted;
    qsizetype size = 0;
    qsizetype position = 0;
    for (;;) {
        const qsizetype start = text.indexOf(kMarker, position);
        if (start < 0)
            break;
        const qsizetype keyStart = start + kMarker.size();
        const qsizetype end = text.indexOf(u'>', keyStart);
        if (end < 0)
            break; // an unclosed marker: it and the rest stay as they are
        between.push_back(text.mid(position, start - position));
        inserted.push_back(textOf(values[text.mid(keyStart, end - keyStart).toString()]));
        size += between.back().size() + inserted.back().size();
        position = end + 1;
    }
    const QStringView rest = text.mid(position);
    QString result;
    result.reserve(size + rest.size());
    for (size_t n = 0; n < inserted.size(); ++n) {
        result += between[n];
        result += inserted[n];
    }
    result += rest;
    return result;
}

QString BRWHTML::loadTemplate(const QString &name)
{
    const QString path = name.isEmpty() ? QString() : Bundle::pathForResource(name, QStringLiteral("html"));
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString();
    if (text.isNull())
        text = QString::fromLatin1("");
    return text;
}

QString BRWHTML::renderPage(const QString &templateName, const BRWTemplateValues &values)
{
    const QString page = loadTemplate(templateName);
    if (page.isNull())
        return QString::fromLatin1("");
    return replaceKeysInString(page, values.dictionary());
}

void BRWHTML::insertHTMLHeader(BRWTemplateValues &values)
{
    // Font names go into the page's style sheet, so they are markup, not data.
    values.setMarkup(QStringLiteral("FontName"), QStringLiteral("\"San Francisco\", \"Lucida Grande\""));
    values.setMarkup(QStringLiteral("Viewport"), QString::fromLatin1(""));
    values.setMarkup(QStringLiteral("ZoomFactor"), QStringLiteral("0.75"));
}

void BRWHTML::insertPageStyle(BRWTemplateValues &values)
{
    values.setMarkup(QStringLiteral("PageStyle"), loadTemplate(QStringLiteral("Page Style")));
}

QString BRWHTML::trimToOneDecimalPlace(const Value &value)
{
    double number = 0;
    if (value.isString())
        number = NumberText::toDouble(value.toString());
    else if (value.isNumber())
        number = value.doubleValue();
    else if (!value.isNull())
        return QStringLiteral("–"); // a date, data or a container where a figure belongs
    // Tenths rounded half to even (the default rounding mode), then written with one decimal.
    double tenths = std::nearbyint(number * 10.0);
    if (!std::isfinite(tenths))
        return QStringLiteral("–");
    if (tenths == 0)
        tenths = 0; // no "-0.0"
    QString text = NumberText::fixed(tenths / 10.0, 1);
    const QString separator = DecimalPlaces::decimalSeparator();
    if (separator != u".")
        text.replace(u'.', separator);
    return text;
}

QString BRWHTML::trimToOneDecimalPlaceAppendingPercent(const Value &value)
{
    const QString text = trimToOneDecimalPlace(value);
    return text == u"–" ? text : text + QStringLiteral(" %");
}

Value BRWHTML::loadConfigFileNamed(const QString &name, const QString &key)
{
    const QString path = Bundle::pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty())
        return Value();
    const Value root = PropertyList::readFile(path);
    if (!root.isDictionary() || !root[name].isArray())
        return Value();
    const Value list = root[name];
    if (key.isEmpty())
        return list;
    Value sorted = list.mutableCopy();
    std::stable_sort(sorted.items().begin(), sorted.items().end(), [&key](const Value &a, const Value &b) {
        const Value x = a[key];
        const Value y = b[key];
        if (x.isNumber() && y.isNumber())
            return x.doubleValue() < y.doubleValue();
        return NameOrder::lessThan(x.toString(), y.toString());
    });
    return sorted;
}

QString BRWHTML::escape(const QString &text)
{
    QString result;
    result.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += QLatin1String("&amp;");
            break;
        case u'<':
            result += QLatin1String("&lt;");
            break;
        case u'>':
            result += QLatin1String("&gt;");
            break;
        case u'"':
            result += QLatin1String("&quot;");
            break;
        case u'\'':
            result += QLatin1String("&#39;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString BRWHTML::formattedForHTML(const QString &text)
{
    QString result = escape(text);
    result.replace(u'\n', QLatin1String("&nbsp;<br>"));
    return result;
}
