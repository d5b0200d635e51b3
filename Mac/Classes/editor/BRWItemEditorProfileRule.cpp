// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's profile rule: a recipe or batch whose equipment profile is gone from the library, or
// was changed there since, gets a profile of its own built from its current values, is stored at
// once, and the user is told.
#include "calculations/LocalizedString.h"
#include "editor/BRWItemEditorDetailViewController.h"
#include "platform/AlertService.h"
#include "store/BRWProfiles.h"

bool BRWItemEditorDetailViewController::checkProfile()
{
    const Value profile = m_recipe["Profile"];
    if (!profile.isDictionary()) {
        createNewSpecificProfile();
        return true;
    }
    const QString uuid = profile["UUID"].toString();
    if (uuid.isEmpty())
        return false;
    const Value stored = BRWProfiles::sharedInstance().itemWithUUID(uuid);
    if (stored.isDictionary() && BRWProfiles::isProfile(profile, stored))
        return false;
    createNewSpecificProfile();
    return true;
}

Value BRWItemEditorDetailViewController::createNewSpecificProfile()
{
    Value profile = BRWProfiles::tempProfile();
    profile.set(QStringLiteral("UUID"), Value(QString()));
    // Stored in English: the name is data, shown as it stands.
    profile.set(QStringLiteral("ProfileName"), Value(QStringLiteral("Specific to this recipe")));
    BRWProfiles::updateProfile(profile, m_recipe);
    if (m_isBatch) {
        const auto copy = [&](const char *from, const char *to) {
            if (m_item.contains(QString::fromLatin1(from)))
                profile.set(QString::fromLatin1(to), m_item[from]);
        };
        copy("SpargeMethod", "PreferredSpargeMethod");
        copy("WaterGrainRatio", "WaterGrainRatio");
        copy("MTThermalMass", "MTThermalMass");
    }
    m_recipe.set(QStringLiteral("Profile"), profile);
    return profile;
}

void BRWItemEditorDetailViewController::warnProfileChange()
{
    const QString word = Localized_String(m_isBatch ? QStringLiteral("batch") : QStringLiteral("recipe"));
    const QString format = Localized_String(
        QStringLiteral("This %@ used a profile that is either no longer available or has been changed.\n\nThis %@ "
                       "will now use a profile specific to this %@ and has now been saved."));
    QString message = format;
    for (int at = message.indexOf(QLatin1String("%@")); at >= 0; at = message.indexOf(QLatin1String("%@"), at))
        message.replace(at, 2, word);
    AlertService::show(Localized_String(QStringLiteral("Profile Changed")), message,
        {Localized_String(QStringLiteral("OK"))}, AlertService::Style::Informational);
}
