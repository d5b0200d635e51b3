// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tools/BRWCalculatorPane.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>

// The "Pitching Rates" page: from the wort, a pitching-rate class and the kind and age of the
// yeast it estimates the viability and the cells to pitch, and answers in vials or packs with
// the starter that would do instead, in grams and packs of dry yeast, or in millilitres of
// slurry. It relabels its own fields to suit the kind of yeast.
class BRWPitchingRatesController : public BRWObservingPane
{
    Q_OBJECT
public:
    explicit BRWPitchingRatesController(QObject *parent = nullptr);

    double viability() const { return m_viability; }
    QDateTime dateMade() const { return m_dateMade; }
    void setBeerGravity(double v) { change(m_beerGravity, v, QStringLiteral("beerGravity")); }
    void setBeerVolume(double v) { change(m_beerVolume, v, QStringLiteral("beerVolume")); }
    void setViability(double v) { change(m_viability, v, QStringLiteral("viability")); }
    void setBeerStyleIndex(qint64 v) { change(m_beerStyleIndex, v, QStringLiteral("beerStyleIndex")); }
    void setYeastTypeIndex(qint64 v) { change(m_yeastTypeIndex, v, QStringLiteral("yeastTypeIndex")); }
    void setAerationMethodIndex(qint64 v)
    {
        change(m_aerationMethodIndex, v, QStringLiteral("aerationMethodIndex"));
    }
    void setDateMade(const QDateTime &v) { change(m_dateMade, v, QStringLiteral("dateMade")); }

    // The largest starter count tried before giving up on a starter of 12 litres or less.
    static constexpr int MaximumStarterCount = 100000;

    QPointer<QLineEdit> beerGravityTextField;
    QPointer<QLineEdit> beerVolumeTextField;
    QPointer<QLabel> dateTitleTextField;
    QPointer<QLineEdit> dateTextField;
    QPointer<QLabel> aerationMethodTitleTextField;
    QPointer<QComboBox> aerationMethodPopUpButton;
    QPointer<QLabel> field1TitleTextField;
    QPointer<QLabel> field1TextField;
    QPointer<QLabel> field2TitleTextField;
    QPointer<QLabel> field2TextField;

    void reset() override;
    void recalc();
    QString dateText() const;

protected:
    void observeValueForKeyPath(const QString &key) override;

private:
    static void setText(const QPointer<QLabel> &label, const QString &text);
    void setAerationShown(bool shown);

    double m_beerGravity = 0, m_beerVolume = 0, m_viability = 0;
    qint64 m_beerStyleIndex = 0, m_yeastTypeIndex = 0, m_aerationMethodIndex = 0;
    QDateTime m_dateMade;
    int m_starterCount = 0;
    float m_starterMillilitres = 0;
};
