// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculations/BRWDateValueTransformer.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

Value BRWDateValueTransformer::reverseTransformedValue(const Value &value) const
{
    return value.isString() ? convertForStorage(value) : Value::now();
}

QString BRWDateValueTransformer::dateFormat()
{
    // The locale's short numeric date with the year in full ("12/13/2013", "13.12.2013"): a
    // medium-length form that reads back without ambiguity about the century.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression year(QStringLiteral("y+"));
    format.replace(year, QStringLiteral("yyyy"));
    return format;
}

QString BRWDateValueTransformer::convertForDisplay(const Value &value)
{
    if (!value.isDate())
        return QString(QLatin1String(""));
    return QLocale().toString(value.toDateTime().toLocalTime().date(), dateFormat());
}

Value BRWDateValueTransformer::convertForStorage(const Value &value)
{
    if (!value.isString())
        return Value::now();
    const QDate date = QLocale().toDate(value.toString().trimmed(), dateFormat());
    if (!date.isValid())
        return Value::now();
    return Value::fromDateTime(date.startOfDay());
}
