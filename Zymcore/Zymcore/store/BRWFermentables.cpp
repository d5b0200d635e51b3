// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWFermentables.h"

#include "platform/NumberText.h"

BRWFermentables &BRWFermentables::sharedInstance()
{
    static BRWFermentables *instance = new BRWFermentables();
    return *instance;
}

BRWFermentables::BRWFermentables()
{
    setNameKeyInRecords(QStringLiteral("Ingredient"));
}

void BRWFermentables::prepareNewItem(Value &item)
{
    item.set(QStringLiteral("Ingredient"), Value(localized("New Ingredient")));
    item.set(QStringLiteral("Extract"), Value(NumberText::fromFloat(75)));
    item.set(QStringLiteral("Moisture"), Value(NumberText::fromFloat(0)));
    item.set(QStringLiteral("Color"), Value(NumberText::fromFloat(0)));
    item.set(QStringLiteral("IsGrain"), Value(QStringLiteral("1")));
    item.set(QStringLiteral("MustBeMashed"), Value(QStringLiteral("1")));
    item.set(QStringLiteral("Description"), Value(QString("")));
}
