// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWNutritionController.h"

#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/LocalizedString.h"
#include "platform/NumberText.h"

namespace
{
// The entry at index, or 0 for an index outside the table (the menus offer only the table).
float tableValue(const QStringList &table, qint64 index)
{
    if (index < 0 || index >= table.size())
        return 0;
    return static_cast<float>(NumberText::toDouble(table.at(index)));
}
} // namespace

BRWNutritionController::BRWNutritionController(QObject *parent)
    : BRWObservingPane(parent)
{
    using P = BRWNutritionController;
    addKey(QStringLiteral("startingSG"), &P::m_startingSG, &P::setStartingSG);
    addKey(QStringLiteral("finishingSG"), &P::m_finishingSG, &P::setFinishingSG);
    addKey(QStringLiteral("apparentAttenuation"), &P::m_apparentAttenuation, &P::setApparentAttenuation);
    addKey(QStringLiteral("realAttenuation"), &P::m_realAttenuation, &P::setRealAttenuation);
    addKey(QStringLiteral("abv"), &P::m_abv, &P::setAbv);
    addKey(QStringLiteral("abw"), &P::m_abw, &P::setAbw);
    addKey(QStringLiteral("units"), &P::m_units, &P::setUnits);
    addKey(QStringLiteral("calories"), &P::m_calories, &P::setCalories);
    addKey(QStringLiteral("selectedServingSize"), &P::m_selectedServingSize, &P::setSelectedServingSize);
    addKey(QStringLiteral("selectedCountry"), &P::m_selectedCountry, &P::setSelectedCountry);

    for (const char *name : { "US Pint", "US 12 fluid oz", "UK Pint", "330ml can/bottle", "500ml" })
        m_servingSizesText.append(Localized_String(QString::fromLatin1(name)));
    m_servingSizesVolumes = { QStringLiteral("448"), QStringLiteral("355"), QStringLiteral("568"),
        QStringLiteral("330"), QStringLiteral("500") };
    for (const char *name : { "United States", "United Kingdom", "Ireland", "Australia", "Canada", "Japan" })
        m_countries.append(Localized_String(QString::fromLatin1(name)));
    m_unitSizesInMl = { QStringLiteral("17.7"), QStringLiteral("10"), QStringLiteral("12.7"),
        QStringLiteral("12.7"), QStringLiteral("17.1"), QStringLiteral("25") };
    addObservers({ QStringLiteral("startingSG"), QStringLiteral("finishingSG"),
        QStringLiteral("selectedServingSize"), QStringLiteral("selectedCountry") });
}

void BRWNutritionController::reset()
{
    setStartingSG(1.0);
    setFinishingSG(1.0);
    setSelectedServingSize(0);
    setSelectedCountry(0);
}

void BRWNutritionController::observeValueForKeyPath(const QString &)
{
    show<BRWGravityValueTransformer>(startingSGTextField, m_startingSG);
    show<BRWGravityValueTransformer>(finishingSGTextField, m_finishingSG);
    recalc();
}

void BRWNutritionController::recalc()
{
    setApparentAttenuation(
        BRWBeerCalculations::apparentAttenuationWithStartingSG(m_startingSG, m_finishingSG));
    setRealAttenuation(BRWBeerCalculations::realAttenuationWithStartingSG(m_startingSG, m_finishingSG));
    setAbw(BRWBeerCalculations::percentageAlcoholByWeightWithStartingSG(m_startingSG, m_finishingSG));
    setAbv(BRWBeerCalculations::percentageAlcoholByVolumeWithStartingSG(m_startingSG, m_finishingSG));

    const float serving = tableValue(m_servingSizesVolumes, m_selectedServingSize);
    const float alcohol = static_cast<float>(m_abv * serving / 100);
    const float unitSize = tableValue(m_unitSizesInMl, m_selectedCountry);
    // An index outside the tables counts no units rather than dividing by nothing.
    setUnits(unitSize > 0 ? alcohol / unitSize : 0.0f);

    const float realExtract = static_cast<float>(0.1808 * BRWUnitConverter::convertSGToPlato(m_startingSG)
        + 0.8192 * BRWUnitConverter::convertSGToPlato(m_finishingSG));
    const double perMillilitre = (6.9 * m_abw + 4.0 * (realExtract - 0.1)) * m_finishingSG * 3.55 / 355;
    const float calories = static_cast<float>(perMillilitre * serving);
    setCalories(calories < 0 ? 0.0f : calories);
}
