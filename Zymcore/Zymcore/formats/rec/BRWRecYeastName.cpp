// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/rec/BRWRecYeastName.h"

#include <QStringList>

QString BRWRecYeastName::join(const Fields &fields)
{
    const QString maker = (fields.laboratory + QLatin1Char(' ') + fields.code).trimmed();
    return maker.isEmpty() ? fields.name.trimmed() : maker + QLatin1Char('-') + fields.name.trimmed();
}

BRWRecYeastName::Fields BRWRecYeastName::split(const QString &name)
{
    Fields fields { name, QString(), QString() };
    const QStringList parts = name.split(QLatin1Char('-'));
    if (parts.size() < 2)
        return fields;
    Fields split;
    split.name = parts.last();
    const QStringList words
        = QStringList(parts.mid(0, parts.size() - 1)).join(QLatin1Char('-')).split(QLatin1Char(' '));
    if (words.size() == 1) {
        split.laboratory = words[0];
    } else {
        split.code = words.last();
        split.laboratory = QStringList(words.mid(0, words.size() - 1)).join(QLatin1Char(' '));
    }
    return join(split) == name ? split : fields;
}
