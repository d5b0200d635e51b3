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
    // The locale's short date order and separators, with the month abbreviated and the year in
    // full: a medium style that reads back without ambiguity.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression month(QStringLiteral("M+"));
    static const QRegularExpression year(QStringLiteral("y+"));
    format.replace(month, QStringLiteral("MMM"));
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
