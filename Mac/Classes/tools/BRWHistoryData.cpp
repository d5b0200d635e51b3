// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWHistoryData.h"

#include "calculations/BRWAdditionView.h"
#include "calculations/BRWBatchActualsView.h"
#include "calculations/BRWBatchView.h"
#include "calculations/BRWHopWeightValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecipeView.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWUnitConverter.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/BRWWeightValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <cmath>

namespace Key = BRWRecordKeys;

namespace
{
// Midnight on the first of the moment's month, in the moment's own time zone: 17 March 15:30 gives
// 1 March 00:00. Starting from the first also means that adding months never runs into a day the
// next month lacks.
QDateTime firstOfMonth(const QDateTime &moment)
{
    const QDate date = moment.date();
    return QDateTime(QDate(date.year(), date.month(), 1), QTime(0, 0), moment.timeZone());
}

// A linear search by identifier; -1 tells the caller that the ingredient has not been met yet and
// needs a record of its own.
qsizetype indexOf(const QList<BRWHistoryData::Usage> &records, const QString &uuid)
{
    for (qsizetype i = 0; i < records.size(); ++i)
        if (records.at(i).uuid == uuid)
            return i;
    return -1;
}

// Adds one addition to its ingredient's record; "Count" counts batches, so only the first
// addition of an ingredient in a batch adds to it.
void addAddition(QList<BRWHistoryData::Usage> &records, QSet<QString> &seenInBatch, const QString &uuid,
    const QString &name, double amount)
{
    const qsizetype index = indexOf(records, uuid);
    if (index < 0) {
        Value record = Value::dictionary();
        record.set(Key::Ingredient, Value(name));
        record.set(BRWHistoryData::CountKey, Value(QStringLiteral("1")));
        record.set(Key::Amount, Value(NumberText::fromDouble(amount)));
        records.append({ uuid, record });
    } else {
        Value record = records[index].record;
        // Amounts are kept as number text, so the sum is parsed, raised and written back as text
        // at each addition.
        record.set(Key::Amount, Value(NumberText::fromDouble(record[Key::Amount].doubleValue() + amount)));
        const QString &count = BRWHistoryData::CountKey;
        if (!seenInBatch.contains(uuid))
            record.set(count, Value(QString::number(record[count].intValue() + 1)));
    }
    // Marked for a new record too; otherwise a second addition of the same ingredient in the batch
    // that introduced it would raise the count to 2.
    seenInBatch.insert(uuid);
}

// Turns each record's figure under the key into a percentage of the total, stored as text with two
// decimals: 2500 out of 10000 gives a share of 25. It needs the final total, so it can run only
// once all batches have been added up.
void writeShares(QList<BRWHistoryData::Usage> &records, double total, const QString &key)
{
    for (BRWHistoryData::Usage &usage : records) {
        // A total of nothing gives every record a share of nothing rather than a division by zero.
        const double share = total > 0 ? usage.record[key].doubleValue() / total * 100 : 0;
        usage.record.set(BRWHistoryData::PercentageOfTotalKey,
            Value(LocalizedNumbers::localizedStringFromFloat(static_cast<float>(share), 2)));
    }
}

// The volume a batch ended with, as measured.
double finalBatchVolume_ml(const Value &batch)
{
    const Value actuals = BRWBatchView(batch).actuals();
    return BRWBatchActualsView(actuals).finalBatchVolume_ml();
}

// Puts the values into the format's placeholders from left to right, each value taking the first
// placeholder still there. Both forms, %@ and %i, are two characters long, which is why two
// characters are replaced.
QString fill(QString format, std::initializer_list<QString> values)
{
    for (const QString &value : values) {
        const qsizetype at = format.indexOf(QRegularExpression(QStringLiteral("%(@|i)")));
        // Values left over once the placeholders have run out are dropped.
        if (at < 0)
            break;
        format.replace(at, 2, value);
    }
    return format;
}
} // namespace

// Starts from an empty object, so figures of an earlier period cannot add to the new ones. The
// months are built first, then the usage records and totals, and the shares last because they
// divide by those totals.
void BRWHistoryData::compute(
    const Value &batches, const QDateTime &periodStart, const QDateTime &now, bool allBatches)
{
    *this = BRWHistoryData();
    m_batchCount = batches.size();
    // For all batches this start is replaced by the date of the last entry, which is the oldest
    // one only because the list comes newest first. An empty list gives an invalid date, and then
    // no month is built.
    m_periodStart = periodStart;
    if (allBatches)
        m_periodStart
            = m_batchCount > 0 ? batches[m_batchCount - 1][Key::DateBrewed].toDateTime() : QDateTime();

    // Months, oldest first; the first starts at the period start and the last ends now.
    if (m_periodStart.isValid()) {
        // Steps through whole calendar months: a period from 15 January to 10 March gives January,
        // February and March. The month that contains now is included because its first day is not
        // later than now.
        for (QDateTime month = firstOfMonth(m_periodStart); month <= now; month = month.addMonths(1)) {
            const QDateTime end = month.addMonths(1);
            long count = 0;
            double volume = 0;
            for (int i = 0; i < m_batchCount; ++i) {
                const QDateTime brewed = batches[i][Key::DateBrewed].toDateTime();
                // The start is inclusive and the end exclusive, so a batch brewed at midnight on
                // the first belongs to the new month alone and is not counted twice.
                if (brewed >= month && brewed < end) {
                    ++count;
                    volume += finalBatchVolume_ml(batches[i]);
                }
            }
            m_monthlyData.append(Value::dictionary({ { StartKey, Value::fromDateTime(month) },
                { EndKey, Value::fromDateTime(end) }, { CountKey, Value(QString::number(count)) },
                { VolumeKey, Value(NumberText::fromDouble(volume)) } }));
        }
        // The outer bounds are narrowed only after the counting, which worked with whole months.
        // With a single month both changes fall on the same record, and a period start in a month
        // after now leaves no record to narrow.
        if (m_monthlyData.size() > 0) {
            m_monthlyData[0].set(StartKey, Value::fromDateTime(m_periodStart));
            m_monthlyData[m_monthlyData.size() - 1].set(EndKey, Value::fromDateTime(now));
        }
    }

    for (int i = 0; i < m_batchCount; ++i) {
        const Value batch = batches[i];
        const Value recipeRecord = BRWBatchView(batch).modifiedRecipe();
        const BRWRecipeView recipe(recipeRecord);
        // One set per batch: it holds the ingredients already counted for this batch, so that
        // Count grows by batches and not by additions.
        QSet<QString> seen;
        const Value fermentables = recipe.fermentables();
        for (int j = 0; j < fermentables.size(); ++j) {
            const Value addition = fermentables[j];
            const BRWAdditionView fermentable(addition);
            const double amount = fermentable.amount_g();
            m_fermentableTotal += amount;
            // By key: read from its text, an entry that is neither text nor number reads no.
            if (NSStringExtensions::boolFromString(addition[Key::IsGrain].toString()))
                m_grainTotal += amount;
            addAddition(m_fermentables, seen, fermentable.uuid(), fermentable.ingredientName(), amount);
        }
        // Emptied between the two kinds, so that the fermentables' identifiers have no say in how
        // the hops are counted.
        seen.clear();
        const Value hops = recipe.hops();
        for (int j = 0; j < hops.size(); ++j) {
            const Value addition = hops[j];
            const BRWAdditionView hop(addition);
            const double amount = hop.amount_g();
            m_hopTotal += amount;
            // Sums alpha times weight, which averageAlpha divides by the total weight: 100 g at 5
            // % and 50 g at 10 % give 1000 / 150, about 6.67 %, where a plain mean would say 7.5
            // %.
            m_alphaSum += hop.alpha_percent() * amount;
            addAddition(m_hops, seen, hop.uuid(), hop.variety(), amount);
        }
        const Value yeasts = recipe.yeasts();
        for (int j = 0; j < yeasts.size(); ++j) {
            const Value addition = yeasts[j];
            const BRWAdditionView yeast(addition);
            const QString uuid = yeast.uuid();
            // Yeasts are counted by addition, with no weight and no set of those seen in the
            // batch. Amount repeats Count, so code that reads Amount, such as the pie's slices,
            // works for yeasts as it does for the weighed ingredients.
            const qsizetype index = indexOf(m_yeasts, uuid);
            if (index < 0) {
                m_yeasts.append({ uuid,
                    Value::dictionary({ { Key::Ingredient, Value(yeast.yeastName()) },
                        { CountKey, Value(QStringLiteral("1")) },
                        { Key::Amount, Value(QStringLiteral("1")) } }) });
            } else {
                Value record = m_yeasts[index].record;
                const QString next = QString::number(record[CountKey].intValue() + 1);
                record.set(CountKey, Value(next));
                record.set(Key::Amount, Value(next));
            }
        }
        // Added for each batch in the list, apart from the month records, so the total does not
        // depend on a batch falling into one of the months.
        m_totalVolume += finalBatchVolume_ml(batch);
    }

    writeShares(m_fermentables, m_fermentableTotal, Key::Amount);
    writeShares(m_hops, m_hopTotal, Key::Amount);
    // Yeast shares are measured against the number of batches and not against the sum of the
    // counts: a strain with a count of 3 in 4 batches gets 75 %. Shares of several strains can
    // therefore add up to more than 100.
    writeShares(m_yeasts, m_batchCount, CountKey);
}

// The values fill the placeholders by position, so a translation has to keep the total before the
// grain amount.
QString BRWHistoryData::fermentableSummary() const
{
    return fill(Localized_String(QStringLiteral("Total fermentables used %@ of which %@ was grain.")),
        { BRWWeightValueTransformer::convertForDisplay(Value(m_fermentableTotal)),
            BRWWeightValueTransformer::convertForDisplay(Value(m_grainTotal)) });
}

// Here too the order is fixed, weight first and then the average alpha acid, which reads as 0 when
// no hops were used.
QString BRWHistoryData::hopSummary() const
{
    return fill(Localized_String(QStringLiteral("Total hops used %@ with an average alpha acid of %@")),
        { BRWHopWeightValueTransformer::convertForDisplay(Value(m_hopTotal)),
            BRWPercentValueTransformer::convertForDisplay(Value(averageAlpha())) });
}

QString BRWHistoryData::yeastSummary() const
{
    // There is one record per yeast identifier, so this is the number of different strains,
    // however often each was used.
    const qsizetype strains = m_yeasts.size();
    if (strains == 1)
        return Localized_String(QStringLiteral("1 strain was used."));
    if (strains == 0)
        return Localized_String(QStringLiteral("No strains were used."));
    return fill(
        Localized_String(QStringLiteral("%i different strains were used.")), { QString::number(strains) });
}

QString BRWHistoryData::volumeText(const Value &millilitres)
{
    // One unit on the whole page, the axis's: a period without batches reads 0.00 gallons, not
    // 0.0 quarts beside an axis in gallons. One gallon (or litre) shows in that unit.
    const long long units = UserDefaults::standard().integer(BRWRecordKeys::UnitsDefault);
    // The unit is handed over as the size of one gallon or litre in millilitres. A setting other
    // than 1 or 2 is shown in US gallons.
    const double unit = units == 1 ? BRWUnitConverter::convertImperialGallonsToMillilitres(1.0)
        : units == 2               ? BRWUnitConverter::convertLitresToMillilitres(1.0)
                                   : BRWUnitConverter::convertUSGallonsToMillilitres(1.0);
    return BRWVolumeValueTransformer::convertForDisplay(millilitres, Value(unit));
}

QString BRWHistoryData::amountBrewed() const
{
    return volumeText(Value(m_totalVolume));
}

QString BRWHistoryData::averageBatchSize() const
{
    // Without batches there is no average to show, and leaving here keeps the division below from
    // dividing by zero.
    if (m_batchCount == 0)
        return QStringLiteral("-");
    return volumeText(Value(m_totalVolume / m_batchCount));
}

// Reads the month's number text back as a number. Volumes come out in millilitres whatever the
// user's units are; callers convert them where they need to.
double BRWHistoryData::monthValue(int month, bool byVolume) const
{
    if (month < 0 || month >= m_monthlyData.size())
        return 0;
    return m_monthlyData[month][byVolume ? VolumeKey : CountKey].doubleValue();
}

// Finds the tallest month and rounds up from it, so that the axis ends above the highest column.
// For volumes the maximum goes back in millilitres although the ticks are chosen in the user's
// unit.
BRWHistoryData::AxisScale BRWHistoryData::axisScale(bool byVolume, long long unitSystem) const
{
    double largest = 0;
    for (int i = 0; i < m_monthlyData.size(); ++i)
        largest = std::max(largest, monthValue(i, byVolume));
    AxisScale scale;
    if (!byVolume) {
        // For whole counts this is the largest plus one, with a tick for each number from 0: a
        // largest month of 3 gives a maximum of 4 and 5 ticks, and no batches at all give a
        // maximum of 1 and 2 ticks.
        scale.maxValueForYAxis = std::floor(largest + 1.05);
        scale.numberOfTicksOnYAxis = static_cast<qint64>(scale.maxValueForYAxis) + 1;
        scale.label = Localized_String(QStringLiteral("Batches"), QStringLiteral("label on axis"));
        return scale;
    }
    double converted = largest;
    // Set together with the conversion in each of the three cases, so that the rounded maximum is
    // turned back with the inverse of the same unit. The default case returns before it would be
    // called.
    double (*back)(double) = nullptr;
    const QString comment = QStringLiteral("Used as axis label in history module");
    switch (unitSystem) {
    case 0:
        converted = BRWUnitConverter::convertMillilitresToUSGallons(largest);
        back = &BRWUnitConverter::convertUSGallonsToMillilitres;
        scale.unitsForYAxis = Localized_String(QStringLiteral("US gals"), comment);
        break;
    case 1:
        converted = BRWUnitConverter::convertMillilitresToImperialGallons(largest);
        back = &BRWUnitConverter::convertImperialGallonsToMillilitres;
        scale.unitsForYAxis = Localized_String(QStringLiteral("UK gals"), comment);
        break;
    case 2:
        converted = BRWUnitConverter::convertMillilitresToLitres(largest);
        back = &BRWUnitConverter::convertLitresToMillilitres;
        scale.unitsForYAxis = Localized_String(QStringLiteral("Litres"), comment);
        break;
    default:
        // Another unit system leaves the axis in millilitres, unscaled.
        scale.numberOfTicksOnYAxis = 2;
        scale.maxValueForYAxis = largest > 0 ? largest : 1;
        scale.label = fill(Localized_String(QStringLiteral("Volume (%@)")), { QStringLiteral("ml") });
        return scale;
    }
    // Ticks stand 10 units apart from 0, with one step of headroom: 23 gallons give 2 + 2 = 4
    // ticks at 0, 10, 20 and 30, and the maximum is 30 gallons in millilitres. A largest value of
    // 0 still gives 2 ticks and an axis up to 10.
    scale.numberOfTicksOnYAxis = static_cast<qint64>(std::floor(converted / 10)) + 2;
    scale.maxValueForYAxis = back(static_cast<double>((scale.numberOfTicksOnYAxis - 1) * 10));
    scale.label = fill(Localized_String(QStringLiteral("Volume (%@)")), { scale.unitsForYAxis });
    return scale;
}

// An index outside the list, negative ones included, gives a record with a blank name and zeros.
// It has the same keys as a real one, so callers can show it without a special case.
Value BRWHistoryData::recordAt(const QList<Usage> &records, qint64 index)
{
    if (index >= 0 && index < records.size())
        return records.at(index).record;
    return Value::dictionary({ { Key::Ingredient, Value(QString()) },
        { CountKey, Value(QStringLiteral("0")) }, { PercentageOfTotalKey, Value(QStringLiteral("0")) },
        { Key::Amount, Value(QStringLiteral("0")) } });
}

// Returns pairs of month index and text. The index is the position in monthlyData, so each label
// stands at its own column even when others are skipped.
QList<QPair<int, QString>> BRWHistoryData::monthAxisLabels(const Value &monthlyData)
{
    const int months = monthlyData.size();
    QList<QPair<int, QString>> labels;
    // A record's month is that of its middle, whatever the zone its bounds were taken in.
    const auto dateOf = [&monthlyData](int i) {
        const QDateTime start = monthlyData[i][StartKey].toDateTime();
        const QDateTime end = monthlyData[i][EndKey].toDateTime();
        // Halfway through the span lies well inside a whole month, whereas 1 March 00:00 read in a
        // zone further west would already be in February.
        return start.addMSecs(start.msecsTo(end) / 2).date();
    };
    const auto monthLabel
        = [&dateOf](int i) { return QLocale::c().toString(dateOf(i), QStringLiteral("MMM yy")); };
    // Takes the smallest step whose label count, rounded up, fits the limit: 25 months give 25,
    // then 13, then 9, so every third month is labelled, in January, April, July and October.
    // Above 72 months even a step of 6 is too many and the years below take over.
    for (const int step : { 1, 2, 3, 6 }) {
        if ((months + step - 1) / step > kMaxMonthLabels)
            continue;
        // Calendar months (January, then every step-th), so the labels keep their places as
        // the period moves on; a step of 1 labels every month.
        for (int i = 0; i < months; ++i)
            if ((dateOf(i).month() - 1) % step == 0)
                labels.append({ i, monthLabel(i) });
        return labels;
    }
    // One more than the rounded-up number of years, since a span can begin and end partway through
    // a year. 150 months give 13 + 1 = 14 years, and (14 + 11) / 12 = 2 then labels every second
    // year.
    const int years = (months + 11) / 12 + 1;
    const int everyYears = (years + kMaxMonthLabels - 1) / kMaxMonthLabels;
    for (int i = 0; i < months; ++i) {
        const QDate date = dateOf(i);
        // The test is on the year number itself and not on the position in the list, so the same
        // years stay labelled as the period moves on.
        if (date.month() == 1 && date.year() % everyYears == 0)
            labels.append({ i, QString::number(date.year()) });
    }
    return labels;
}
