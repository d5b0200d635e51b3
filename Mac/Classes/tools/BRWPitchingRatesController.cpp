// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWPitchingRatesController.h"

#include "calculations/BRWDateValueTransformer.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"

#include <cmath>

namespace
{
QString label(const char *text)
{
    return NSStringExtensions::stringByAppendingColon(Localized_String(QString::fromLatin1(text)));
}

float aerationFactor(qint64 index)
{
    switch (index) {
    case 0:
        return 3.0f;
    case 1:
        return 1.75f;
    case 2:
        return 1.15f;
    default:
        return 1.0f;
    }
}
} // namespace

BRWPitchingRatesController::BRWPitchingRatesController(QObject *parent)
    : BRWObservingPane(parent)
{
    using P = BRWPitchingRatesController;
    addKey(QStringLiteral("beerGravity"), &P::m_beerGravity, &P::setBeerGravity);
    addKey(QStringLiteral("beerVolume"), &P::m_beerVolume, &P::setBeerVolume);
    addKey(QStringLiteral("viability"), &P::m_viability, &P::setViability);
    addKey(QStringLiteral("beerStyleIndex"), &P::m_beerStyleIndex, &P::setBeerStyleIndex);
    addKey(QStringLiteral("yeastTypeIndex"), &P::m_yeastTypeIndex, &P::setYeastTypeIndex);
    addKey(QStringLiteral("aerationMethodIndex"), &P::m_aerationMethodIndex, &P::setAerationMethodIndex);
    m_dateMade = QDateTime::currentDateTime();
    addObservers({ QStringLiteral("beerGravity"), QStringLiteral("beerVolume"),
        QStringLiteral("beerStyleIndex"), QStringLiteral("yeastTypeIndex"),
        QStringLiteral("aerationMethodIndex"), QStringLiteral("dateMade") });
}

void BRWPitchingRatesController::reset()
{
    setBeerVolume(0);
    setBeerGravity(1.0);
    setDateMade(QDateTime::currentDateTime());
    setBeerStyleIndex(0);
    setYeastTypeIndex(0);
    setAerationMethodIndex(0);
}

QString BRWPitchingRatesController::dateText() const
{
    return BRWDateValueTransformer::convertForDisplay(Value::fromDateTime(m_dateMade));
}

void BRWPitchingRatesController::observeValueForKeyPath(const QString &)
{
    show<BRWGravityValueTransformer>(beerGravityTextField, m_beerGravity);
    show<BRWVolumeValueTransformer>(beerVolumeTextField, m_beerVolume);
    if (dateTextField)
        dateTextField->setText(dateText());
    // Nothing the recalculation sets runs the update again.
    removeObservers();
    recalc();
    resumeObservers();
}

void BRWPitchingRatesController::setText(const QPointer<QLabel> &label, const QString &text)
{
    if (label)
        label->setText(text);
}

void BRWPitchingRatesController::setAerationShown(bool shown)
{
    if (aerationMethodTitleTextField)
        aerationMethodTitleTextField->setHidden(!shown);
    if (aerationMethodPopUpButton)
        aerationMethodPopUpButton->setHidden(!shown);
}

void BRWPitchingRatesController::recalc()
{
    const QDateTime now = QDateTime::currentDateTime();
    float days = static_cast<float>(now.msecsTo(m_dateMade) / 1000.0 / 86400.0);
    if (days > 0) {
        // Yeast is not made in the future: the date becomes today and the pass goes on with it.
        setDateMade(now);
        if (dateTextField)
            dateTextField->setText(dateText());
        days = 0;
    }

    switch (m_yeastTypeIndex) {
    case 0:
    case 1:
        setText(dateTitleTextField, label("Prod. Date"));
        setText(field1TitleTextField, label("No Starter"));
        setText(field2TitleTextField, label(m_yeastTypeIndex == 0 ? "Starter (1 vial)" : "Starter (1 pack)"));
        setViability(95 + 0.71 * days);
        setAerationShown(true);
        break;
    case 2:
        setText(dateTitleTextField, label("Prod. Date"));
        setText(field1TitleTextField, label("Weight"));
        setText(field2TitleTextField, label("11g Packs"));
        setViability(95 + 0.07 * days);
        setAerationShown(false);
        break;
    case 3:
        setText(dateTitleTextField, label("Harvested"));
        setText(field1TitleTextField, label("Loose Slurry"));
        setText(field2TitleTextField, label("Thick Slurry"));
        setViability(90 + 1.42 * days);
        setAerationShown(false);
        break;
    default:
        break;
    }
    if (m_viability < 5)
        setViability(5);

    const float plato = static_cast<float>(BRWUnitConverter::convertSGToPlato(m_beerGravity));
    float cells = static_cast<float>((m_beerStyleIndex + 1) * plato * m_beerVolume * 750000.0);
    if (cells < 10000)
        cells = 0;
    const float billions = static_cast<float>(cells * 100 / m_viability / 1e9);
    const float dryGrams = std::round(billions / 20.0f);
    const float dryPacks = std::ceil(dryGrams / 11.0f);
    const int liquidCount = static_cast<int>(std::round(billions / 100.0f));
    const float looseSlurry = billions / 0.75f;
    const float thickSlurry = billions / 1.125f;
    const float target = static_cast<float>(cells / 1e9);

    const float aeration = aerationFactor(m_aerationMethodIndex);
    const auto starter = [&](int count) {
        return static_cast<float>(
            aeration * std::pow(static_cast<double>(target), 2.3) * std::pow(count * m_viability, -1.25));
    };
    int count = 1;
    float volume = starter(count);
    while (volume > 12000.0f && count < MaximumStarterCount)
        volume = starter(++count);
    m_starterCount = count;
    m_starterMillilitres = volume;

    const bool vials = m_yeastTypeIndex == 0;
    switch (m_yeastTypeIndex) {
    case 0:
    case 1: {
        setText(field1TextField,
            liquidCount < 2 ? Localized_String(QString::fromLatin1(vials ? "1 vial" : "1 pack"))
                            : Localized_String(QString::fromLatin1(vials ? "%i vials" : "%i packs"))
                                  .replace(QLatin1String("%i"), QString::number(liquidCount)));
        if (count < 2)
            setText(field2TitleTextField, label(vials ? "Starter (1 vial)" : "Starter (1 pack)"));
        else
            setText(field2TitleTextField,
                label(vials ? "Starter (%i vials)" : "Starter (%i packs)")
                    .replace(QLatin1String("%i"), QString::number(count)));
        if (m_viability > target)
            setText(field2TextField, Localized_String(QStringLiteral("Not Needed")));
        else
            setText(field2TextField,
                Localized_String(QStringLiteral("%@ l"))
                    .replace(QLatin1String("%@"),
                        LocalizedNumbers::localizedStringFromFloat(volume / 1000.0f, 1)));
        break;
    }
    case 2:
        setText(field1TextField,
            Localized_String(QStringLiteral("%.0f g"))
                .replace(QLatin1String("%.0f"), QString::number(dryGrams, 'f', 0)));
        setText(field2TextField, QString::number(dryPacks, 'f', 0));
        break;
    case 3:
        setText(field1TextField,
            Localized_String(QStringLiteral("%.0f ml"))
                .replace(QLatin1String("%.0f"), QString::number(looseSlurry, 'f', 0)));
        setText(field2TextField,
            Localized_String(QStringLiteral("%.0f ml"))
                .replace(QLatin1String("%.0f"), QString::number(thickSlurry, 'f', 0)));
        break;
    default:
        break;
    }
}
