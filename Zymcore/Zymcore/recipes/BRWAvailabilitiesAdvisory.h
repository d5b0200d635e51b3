// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One advisory of the availability engine: something the brewer should know about a batch's
// ingredients (a hop addition switched to another form because the preferred one is short).
class BRWAvailabilitiesAdvisory
{
public:
    static BRWAvailabilitiesAdvisory advisoryWithTitle(const QString &title, const QString &message)
    {
        BRWAvailabilitiesAdvisory advisory;
        advisory.title = title;
        advisory.message = message;
        return advisory;
    }

    QString title;
    QString message;

    bool operator==(const BRWAvailabilitiesAdvisory &) const = default;
};
