// SPDX-License-Identifier: GPL-3.0-or-later
// Not built: the shapes record_keys.sh must refuse (each line marked "refused") and pass (the rest),
// read by record_keys_shapes.sh.
#include "calculations/BRWRecordKeys.h"
#include "platform/Value.h"

#include <QDebug>
#include <QStringList>

namespace
{

double figure(const Value &recipe, const QString &name)
{
    return recipe[name].toString().toDouble();
}

QString gravityKey()
{
    return QStringLiteral("OG"); // refused: returned to a look-up
}

} // namespace

double keyShapes(Value recipe, bool measured)
{
    QString first = QStringLiteral("NaCl"); // refused: a variable
    double sum = recipe.value(first).toDouble();
    auto second = QStringLiteral("PreBoilWortVolume"); // refused: auto
    sum += recipe[second].toDouble();
    QString third;
    third = "FinalWortVolume"; // refused: assigned
    sum += recipe.value(third).toDouble();
    const QStringList figures { "FG", "IBU" }; // refused: a list walked into look-ups
    for (const QString &k : figures)
        sum += recipe[k].toDouble();
    QStringList more;
    more << QStringLiteral("ABV"); // refused: streamed into a list
    sum += recipe[more.at(0)].toDouble();
    sum += recipe[gravityKey()].toDouble();
    sum += recipe[measured ? "MeasuredOG" : "MeasuredFG"].toDouble(); // refused: either branch of ?:
    sum += figure(recipe, "Color"); // refused: a helper's parameter, whatever its name
    sum += figure(recipe, "Colr"); // refused: misspelt
    // Not keys: a value compared, a word shown.
    if (recipe[BRWRecordKeys::Type].toString() == QLatin1String("Extract"))
        sum += 1;
    QString shown = measured ? QStringLiteral("OG") : QStringLiteral("FG");
    qDebug() << shown;
    return sum;
}
