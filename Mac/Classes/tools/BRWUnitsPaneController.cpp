// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWUnitsPaneController.h"

#include "calculations/BRWUnitConverter.h"

#include <cmath>

using UC = BRWUnitConverter;

namespace
{
float f32(double v)
{
    return static_cast<float>(v);
}
} // namespace

BRWUnitsPaneController::BRWUnitsPaneController(QObject *parent)
    : BRWCalculatorPane(parent)
{
    using P = BRWUnitsPaneController;
    const auto key = [this](const char *name, float (P::*get)() const, Setter set) {
        addKey(
            QString::fromLatin1(name), [this, get] { return static_cast<double>((this->*get)()); },
            [this, set](double v) { (this->*set)(f32(v)); });
    };
    key("g", &P::g, &P::setG);
    key("kg", &P::kg, &P::setKg);
    key("oz", &P::oz, &P::setOz);
    key("lbs", &P::lbs, &P::setLbs);
    key("ml", &P::ml, &P::setMl);
    key("l", &P::l, &P::setL);
    key("usQts", &P::usQts, &P::setUsQts);
    key("usGals", &P::usGals, &P::setUsGals);
    key("impPts", &P::impPts, &P::setImpPts);
    key("impGals", &P::impGals, &P::setImpGals);
    key("c", &P::c, &P::setC);
    key("f", &P::f, &P::setF);
    key("sg", &P::sg, &P::setSg);
    key("plato", &P::plato, &P::setPlato);
}

float BRWUnitsPaneController::kg() const
{
    return f32(UC::convertGrammesToKilogrammes(m_g));
}
float BRWUnitsPaneController::oz() const
{
    return f32(UC::convertGrammesToOunces(m_g));
}
float BRWUnitsPaneController::lbs() const
{
    return f32(UC::convertGrammesToPounds(m_g));
}
float BRWUnitsPaneController::l() const
{
    return f32(UC::convertMillilitresToLitres(m_ml));
}
float BRWUnitsPaneController::usQts() const
{
    return f32(UC::convertMillilitresToUSQuarts(m_ml));
}
float BRWUnitsPaneController::usGals() const
{
    return f32(UC::convertMillilitresToUSGallons(m_ml));
}
float BRWUnitsPaneController::impPts() const
{
    return f32(UC::convertMillilitresToImperialPints(m_ml));
}
float BRWUnitsPaneController::impGals() const
{
    return f32(UC::convertMillilitresToImperialGallons(m_ml));
}
float BRWUnitsPaneController::f() const
{
    return f32(UC::convertCelciusToFahrenheit(m_c));
}
float BRWUnitsPaneController::plato() const
{
    return f32(UC::convertSGToPlato(m_sg));
}

void BRWUnitsPaneController::announceGroup(
    const char *baseKey, std::initializer_list<std::pair<const char *, Setter>> derived)
{
    emit valueChanged(QString::fromLatin1(baseKey));
    m_triggeringKVO = true;
    for (const auto &entry : derived)
        (this->*entry.second)(0);
    m_triggeringKVO = false;
}

void BRWUnitsPaneController::derivedChanged(const char *key)
{
    emit valueChanged(QString::fromLatin1(key));
}

void BRWUnitsPaneController::setG(float v)
{
    m_g = v;
    announceGroup("g",
        { { "kg", &BRWUnitsPaneController::setKg }, { "oz", &BRWUnitsPaneController::setOz },
            { "lbs", &BRWUnitsPaneController::setLbs } });
}

void BRWUnitsPaneController::setMl(float v)
{
    m_ml = v;
    announceGroup("ml",
        { { "l", &BRWUnitsPaneController::setL }, { "usQts", &BRWUnitsPaneController::setUsQts },
            { "usGals", &BRWUnitsPaneController::setUsGals },
            { "impPts", &BRWUnitsPaneController::setImpPts },
            { "impGals", &BRWUnitsPaneController::setImpGals } });
}

void BRWUnitsPaneController::setC(float v)
{
    m_c = v;
    announceGroup("c", { { "f", &BRWUnitsPaneController::setF } });
}

void BRWUnitsPaneController::setSg(float v)
{
    // 260 Plato and beyond converts to no finite gravity: refused like any gravity below 0.98.
    if (!(v >= 0.98f) || !std::isfinite(v))
        return;
    m_sg = v;
    announceGroup("sg", { { "plato", &BRWUnitsPaneController::setPlato } });
}

// A derived setter converts to the base unit and sets the base; while the base setter announces
// its group it only tells the fields that show this key.
#define BRW_DERIVED_SETTER(Name, key, Base, conversion)                                                      \
    void BRWUnitsPaneController::Name(float v)                                                               \
    {                                                                                                        \
        if (!m_triggeringKVO)                                                                                \
            Base(f32(conversion(v)));                                                                        \
        else                                                                                                 \
            derivedChanged(key);                                                                             \
    }

BRW_DERIVED_SETTER(setKg, "kg", setG, UC::convertKilogrammesToGrammes)
BRW_DERIVED_SETTER(setOz, "oz", setG, UC::convertOuncesToGrammes)
BRW_DERIVED_SETTER(setLbs, "lbs", setG, UC::convertPoundsToGrammes)
BRW_DERIVED_SETTER(setL, "l", setMl, UC::convertLitresToMillilitres)
BRW_DERIVED_SETTER(setUsQts, "usQts", setMl, UC::convertUSQuartsToMillilitres)
BRW_DERIVED_SETTER(setUsGals, "usGals", setMl, UC::convertUSGallonsToMillilitres)
BRW_DERIVED_SETTER(setImpPts, "impPts", setMl, UC::convertImperialPintsToMillilitres)
BRW_DERIVED_SETTER(setImpGals, "impGals", setMl, UC::convertImperialGallonsToMillilitres)
BRW_DERIVED_SETTER(setF, "f", setC, UC::convertFahrenheitToCelcius)
BRW_DERIVED_SETTER(setPlato, "plato", setSg, UC::convertPlatoToSG)

#undef BRW_DERIVED_SETTER

void BRWUnitsPaneController::reset()
{
    setG(0);
    setMl(0);
    setC(0);
    setSg(1.0f);
}
