// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/BRWDefaultsCatalogue.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/UserDefaults.h"

#include <QUuid>

#include <utility>
#include <vector>

namespace
{

QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// The registration table, in order. Unsigned and signed integers and floats are kept apart so the
// stored defaults read back as the same kind of number the readers expect.
std::vector<std::pair<QString, Value>> registrationTable()
{
    return {
        { BRWRecordKeys::UnitsDefault, Value(0u) },
        { QStringLiteral("HopUnits"), Value(0u) },
        { QStringLiteral("GravityUnits"), Value(0u) },
        { QStringLiteral("TemperatureUnit"), Value(1u) },
        { QStringLiteral("ColorUnit"), Value(0u) },
        { BRWRecordKeys::HopFormulaDefault, Value(0u) },
        { QStringLiteral("HopForm"), Value(0u) },
        { BRWRecordKeys::BaggedHopAdjustmentDefault, Value(0.9f) },
        { BRWRecordKeys::PelletHopAdjustmentDefault, Value(1.1f) },
        { BRWRecordKeys::BaggedPelletHopAdjustmentDefault, Value(1.0f) },
        { QStringLiteral("MashTunThermalMass"), Value(1000.0f) },
        { QStringLiteral("GrainRatio"), Value(2.5f) },
        { BRWRecordKeys::HydrometerCalibrationTempDefault, Value(20.0f) },
        { QStringLiteral("NutritionCountry"), Value(0) },
        { QStringLiteral("NutritionServingSize"), Value(0) },
        { QStringLiteral("StarterMethod"), Value(0) },
        { QStringLiteral("Altitude"), Value(0.0f) },
        { BRWRecordKeys::BoilingPointDefault, Value(100.0f) },
        { BRWRecordKeys::MashHopAdjustmentDefault, Value(0.7f) },
        { BRWRecordKeys::FirstWortHopAdjustmentDefault, Value(1.0f) },
        { BRWRecordKeys::BeerColorFormulaDefault, Value(0) },
        { BRWRecordKeys::PreferredSpargeMethod, Value(QStringLiteral("Fly Sparge")) },
        { QStringLiteral("RepositoryIdentity"), Value(newUUID()) },
    };
}

} // namespace

const QString BRWDefaultsCatalogue::PreferredStyleGuidelines = QStringLiteral("PreferredStyleGuidelines");
const QString BRWDefaultsCatalogue::UUIDForDefaultProfile = QStringLiteral("UUIDForDefaultProfile");
const QString BRWDefaultsCatalogue::ExpandedItems = QStringLiteral("BRWDefaultsExpandedItems");
const QString BRWDefaultsCatalogue::RecipeViewerMode = QStringLiteral("BRWDefaultsRecipeViewerModeKey");
const QString BRWDefaultsCatalogue::ShowRecipeInspector = QStringLiteral("ShowRecipeInspector");
const QString BRWDefaultsCatalogue::SyncDevices = QStringLiteral("SyncDevices");
// not a record key: the defaults' entry for this copy's identity among sync partners
const QString BRWDefaultsCatalogue::SyncIdentity = QStringLiteral("UUID");
const QString BRWDefaultsCatalogue::FirstRunOfferPending = QStringLiteral("FirstRunOfferPending");
const QString BRWDefaultsCatalogue::LayoutDebuggingKey
    = QStringLiteral("NSConstraintBasedLayoutVisualizeMutuallyExclusiveConstraints");

const QStringList &BRWDefaultsCatalogue::registeredKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const auto &[key, value] : registrationTable())
            list.append(key);
        return list;
    }();
    return keys;
}

Value BRWDefaultsCatalogue::registrationDictionary()
{
    Value dictionary = Value::dictionary();
    for (const auto &[key, value] : registrationTable())
        dictionary.set(key, value);
    return dictionary;
}

void BRWDefaultsCatalogue::registerApplicationDefaults()
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.registerDefaults(registrationDictionary());
    defaults.synchronize();
}

int BRWDefaultsCatalogue::listIndex(const QString &key, int count)
{
    const Value stored = UserDefaults::standard().object(key);
    const double number = stored.doubleValue();
    if (!(number >= 0) || number >= count)
        return 0;
    return int(number);
}
