// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Builders for recipe and batch dictionaries and the preferences the application registers at
// launch, shared by the calculation tests.

#include "platform/NumberText.h"
#include "platform/UserDefaults.h"
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

namespace CalculationTest
{

inline Value text(double v)
{
    return NumberText::fromFloat(float(v));
}

// The preferences as the application registers them, with nothing stored over them.
inline void registerApplicationDefaults()
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.resetForTesting();
    defaults.registerDefaults(Value::dictionary({
        { "Boiling Point", 100.0 },
        { "PelletHopAdjustment", 1.1 },
        { "BaggedHopAdjustment", 0.9 },
        { "BaggedPelletHopAdjustment", 1.0 },
        { "BeerColorFormula", 0 },
        { "HopFormula", 0 },
        { "FirstWortHopAdjustment", 1.0 },
        { "MashHopAdjustment", 0.7 },
    }));
}

// Test fixture: application defaults registered before each test, forgotten after it.
class WithApplicationDefaults : public ::testing::Test
{
protected:
    void SetUp() override { registerApplicationDefaults(); }
    void TearDown() override { UserDefaults::standard().resetForTesting(); }
    static void setDefault(const char *key, const Value &value) { UserDefaults::standard().set(key, value); }
};

inline Value fermentable(double grams, double extract, double lovibond, bool isGrain, const char *when,
    const char *name = "Pale Malt")
{
    return Value::dictionary(
        { { "Ingredient", name }, { "Amount", text(grams) }, { "Extract", text(extract) },
            { "Color", text(lovibond) }, { "IsGrain", isGrain ? "1" : "0" }, { "When", when } });
}

inline Value hop(double grams, double alpha, double minutes, const char *when = "60 Min From End",
    const char *form = "Loose Whole Hops")
{
    return Value::dictionary({ { "Variety", "Hallertau" }, { "Amount", text(grams) },
        { "Alpha", text(alpha) }, { "Minutes", text(minutes) }, { "When", when }, { "Form", form } });
}

inline Value yeast(double attenuation)
{
    return Value::dictionary(
        { { "Name", "Ale Yeast" }, { "Attenuation", text(attenuation) }, { "Amount", "1.000000" } });
}

// A recipe of 23 litres straight into the fermenter, with no ingredients yet.
inline Value recipe(double preBoil = 27000, double finalWort = 23000, double toFermenter = 23000,
    double atPitching = 23000, double finalBatch = 22000)
{
    return Value::dictionary({
        { "PreBoilWortVolume", text(preBoil) },
        { "FinalWortVolume", text(finalWort) },
        { "VolumeToFermenter", text(toFermenter) },
        { "VolumeAtPitching", text(atPitching) },
        { "FinalBatchVolume", text(finalBatch) },
        { "MashEfficiency", text(75) },
        { "WortFermentability", "Medium" },
        { "SteepDuration", text(0) },
        { "SteepTemperature", text(80) },
        { "FermentableIngredients", Value::array() },
        { "HopIngredients", Value::array() },
        { "YeastIngredients", Value::array() },
        { "OtherIngredients", Value::array() },
    });
}

inline double number(const Value &dictionary, const char *key)
{
    return NumberText::toDouble(dictionary[key].toString());
}

// Every stored text of the tree that reads "nan" or "inf".
inline QStringList nonFiniteTexts(const Value &tree, const QString &path = QString())
{
    QStringList found;
    if (tree.isDictionary()) {
        for (const auto &[key, value] : tree.map())
            found += nonFiniteTexts(value, path + QLatin1Char('/') + key);
    } else if (tree.isArray()) {
        for (int i = 0; i < tree.size(); ++i)
            found += nonFiniteTexts(tree[i], path + QLatin1Char('/') + QString::number(i));
    } else if (tree.isString()) {
        const QString s = tree.toString().toLower();
        if (s.contains(QLatin1String("nan")) || s.contains(QLatin1String("inf")))
            found.append(path + QLatin1Char('=') + tree.toString());
    }
    return found;
}

// Checks that a dictionary gained or changed only the allowed keys, compared with its copy from
// before.
inline void expectOnlyKeysWritten(
    const Value &before, const Value &after, const QSet<QString> &allowed, const QString &where)
{
    for (const auto &[key, value] : after.map()) {
        if (allowed.contains(key))
            continue;
        if (value.isContainer())
            continue; // compared separately
        EXPECT_TRUE(before.contains(key)) << where.toStdString() << ": wrote " << key.toStdString();
        EXPECT_EQ(before[key], value) << where.toStdString() << ": changed " << key.toStdString();
    }
    for (const auto &[key, value] : before.map())
        EXPECT_TRUE(after.contains(key)) << where.toStdString() << ": removed " << key.toStdString();
}

} // namespace CalculationTest
