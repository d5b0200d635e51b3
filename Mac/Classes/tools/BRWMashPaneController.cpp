// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWMashPaneController.h"

#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"

using UC = BRWUnitConverter;

BRWMashPaneController::BRWMashPaneController(QObject *parent)
    : BRWCalculatorPane(parent)
{
    using P = BRWMashPaneController;
    addKey(QStringLiteral("a"), &P::m_a, &P::setA);
    addKey(QStringLiteral("b"), &P::m_b, &P::setB);
    addKey(QStringLiteral("c"), &P::m_c, &P::setC);
    addKey(QStringLiteral("d"), &P::m_d, &P::setD);
    addKey(QStringLiteral("e"), &P::m_e, &P::setE);
    addKey(QStringLiteral("f"), &P::m_f, &P::setF);
    addKey(QStringLiteral("k"), &P::m_k, &P::setK);
    addKey(QStringLiteral("l"), &P::m_l, &P::setL);
    addKey(QStringLiteral("m"), &P::m_m, &P::setM);
    addKey(QStringLiteral("n"), &P::m_n, &P::setN);
    addKey(QStringLiteral("p"), &P::m_p, &P::setP);
    addKey(QStringLiteral("q"), &P::m_q, &P::setQ);
    addKey(QStringLiteral("r"), &P::m_r, &P::setR);
    addKey(QStringLiteral("s"), &P::m_s, &P::setS);
}

void BRWMashPaneController::input(float &member, float v, const char *key)
{
    member = v;
    emit valueChanged(QString::fromLatin1(key));
}

void BRWMashPaneController::setA(float v)
{
    input(m_a, v, "a");
    for (const auto &field : { box1GristWeightTextField, box2GristWeightTextField, box3GristWeightTextField })
        show<BRWWeightValueTransformer>(field, m_a);
    recalc();
}

void BRWMashPaneController::setB(float v)
{
    input(m_b, v, "b");
    for (const auto &field : { box1TunTMTextField, box2TunTMTextField, box3TunTMTextField })
        show<BRWWeightValueTransformer>(field, m_b);
    recalc();
}

void BRWMashPaneController::setC(float v)
{
    input(m_c, v, "c");
    show<BRWTemperatureValueTransformer>(roomTempTextField, m_c);
    recalc();
}

void BRWMashPaneController::setD(float v)
{
    input(m_d, v, "d");
    for (const auto &field :
        { box1LiquorVolumeTextField, box2LiquorVolumeTextField, box3LiquorVolumeTextField })
        show<BRWVolumeValueTransformer>(field, m_d);
    recalc();
}

#define BRW_TEMPERATURE_SETTER(Name, member, key, field)                                                     \
    void BRWMashPaneController::Name(float v)                                                                \
    {                                                                                                        \
        input(member, v, key);                                                                               \
        show<BRWTemperatureValueTransformer>(field, member);                                                 \
        recalc();                                                                                            \
    }

BRW_TEMPERATURE_SETTER(setF, m_f, "f", box1MashTempTextField)
BRW_TEMPERATURE_SETTER(setK, m_k, "k", box2MashTempTextField)
BRW_TEMPERATURE_SETTER(setN, m_n, "n", box2TargetTempTextField)
BRW_TEMPERATURE_SETTER(setP, m_p, "p", box3MashTempTextField)
BRW_TEMPERATURE_SETTER(setS, m_s, "s", box3TargetTempTextField)

#undef BRW_TEMPERATURE_SETTER

void BRWMashPaneController::setM(float v)
{
    input(m_m, v, "m");
    recalc();
}

void BRWMashPaneController::setR(float v)
{
    input(m_r, v, "r");
    recalc();
}

void BRWMashPaneController::setE(float v)
{
    input(m_e, v, "e");
}
void BRWMashPaneController::setL(float v)
{
    input(m_l, v, "l");
}
void BRWMashPaneController::setQ(float v)
{
    input(m_q, v, "q");
}

void BRWMashPaneController::reset()
{
    setA(0);
    setB(1000);
    setC(20);
    setD(0);
    setF(66);
    setK(66);
    setM(0);
    setN(66);
    setP(66);
    setS(66);
}

void BRWMashPaneController::recalc()
{
    // Box 1: the strike water at e cools to f while it warms grain and tun from c to f.
    if (m_d == 0) {
        setE(m_f);
    } else {
        const float rise = m_f - m_c;
        setE(static_cast<float>(m_f + rise * (0.32 * m_a + m_b) / m_d));
    }

    // Box 2: boiling water to raise the mash from k to n, worked in kilograms and litres. A target
    // at the boil can never be reached by infusing boiling water: no amount is given then.
    if (m_m == m_n || m_n == 100.0f) {
        setL(0);
    } else {
        const float step = m_n - m_k;
        const float headroom = 100.0f - m_n;
        const double litres
            = (0.32 * UC::convertGrammesToKilogrammes(m_a) + UC::convertGrammesToKilogrammes(m_b)
                  + UC::convertMillilitresToLitres(m_d))
            * step / headroom;
        setL(static_cast<float>(UC::convertLitresToMillilitres(litres)));
    }

    // Box 3: the part of the mash that, boiled and returned, brings the rest from p to s.
    const double whole = 0.32 * m_a + m_b + m_d;
    const float parts = (m_s - 100.0f) / (m_p - m_s) + 1.0f;
    if (m_p == m_s || parts == 0.0f)
        setQ(0);
    else
        setQ(static_cast<float>(whole / parts));
}
