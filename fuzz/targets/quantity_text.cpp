// SPDX-License-Identifier: GPL-3.0-or-later
// Typed quantity text, as every editor field hands it to its value transformer, under each unit
// system and in two locales. What is stored must be a finite "%f" text (or nothing, when the text
// is refused), and every stored text, typed or damaged, must show without fault.
//
// Input: the first byte picks the unit system and the locale, the rest is the typed text.
#include "calculations/BRWBeerColorValueTransformer.h"
#include "calculations/BRWDistanceValueTransformer.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWMaltColorValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWSaltWeightValueTransformer.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWaterGrainValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "platform/UserDefaults.h"
#include "support/FuzzSupport.h"

#include <QLocale>

#include <cmath>

namespace
{

using Convert = QString (*)(const Value &);

struct Transformer {
    Convert forStorage;
    Convert forDisplay;
};

const Transformer kTransformers[] = {
    { &BRWWeightValueTransformer::convertForStorage, &BRWWeightValueTransformer::convertForDisplay },
    { &BRWHopWeightValueTransformer::convertForStorage, &BRWHopWeightValueTransformer::convertForDisplay },
    { &BRWSaltWeightValueTransformer::convertForStorage, &BRWSaltWeightValueTransformer::convertForDisplay },
    { &BRWVolumeValueTransformer::convertForStorage, &BRWVolumeValueTransformer::convertForDisplay },
    { &BRWGravityValueTransformer::convertForStorage, &BRWGravityValueTransformer::convertForDisplay },
    { &BRWTemperatureValueTransformer::convertForStorage,
        &BRWTemperatureValueTransformer::convertForDisplay },
    { &BRWDistanceValueTransformer::convertForStorage, &BRWDistanceValueTransformer::convertForDisplay },
    { &BRWBeerColorValueTransformer::convertForStorage, &BRWBeerColorValueTransformer::convertForDisplay },
    { &BRWMaltColorValueTransformer::convertForStorage, &BRWMaltColorValueTransformer::convertForDisplay },
    { &BRWPercentValueTransformer::convertForStorage, &BRWPercentValueTransformer::convertForDisplay },
    { &BRWWaterGrainValueTransformer::convertForStorage, &BRWWaterGrainValueTransformer::convertForDisplay },
};

bool isFiniteNumberText(const QString &stored)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(stored.trimmed(), &ok);
    return ok && std::isfinite(number);
}

void checkShown(const QString &shown)
{
    if (!FuzzSupport::hasNoNonFiniteText(Value(shown)) || shown.contains(u"nan") || shown.contains(u"inf")) {
        qWarning("shown: %s", qPrintable(shown));
        FuzzSupport::fail("a quantity shows as nan or inf");
    }
    if (shown.contains(QLatin1String("-9223372036854775")))
        FuzzSupport::fail("a quantity shows an overflowed whole number");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int choice = data[0];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    Value units = Value::dictionary();
    for (const char *key : { "Units", "HopUnits", "GravityUnits", "TemperatureUnit", "ColorUnit" })
        units.set(QString::fromLatin1(key), Value(choice % 3));
    UserDefaults::standard().registerDefaults(units);
    QLocale::setDefault(choice & 0x80 ? QLocale(QLocale::German, QLocale::Germany)
                                      : QLocale(QLocale::English, QLocale::UnitedStates));

    for (const Transformer &transformer : kTransformers) {
        const QString stored = transformer.forStorage(Value(text));
        if (!stored.isNull()) {
            if (!isFiniteNumberText(stored))
                FuzzSupport::fail("typed text stored as something that is not a finite number");
            checkShown(transformer.forDisplay(Value(stored)));
        }
        // A stored text that came from anywhere (a damaged record, a peer) must show too.
        checkShown(transformer.forDisplay(Value(text)));
    }
    return 0;
}
