// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

// What the brewing history page shows, worked out from the batches of a period: one record per
// calendar month (count and volume), the fermentables, hops and yeasts used with their shares,
// the totals behind the summary lines, and the scale of the month graph's vertical axis. Kept
// apart from the page so that the figures can be checked without drawing anything.
class BRWHistoryData
{
public:
    // One usage record with the "UUID" it belongs to; records keep the order they were first met.
    struct Usage {
        QString uuid;
        Value record; // "Ingredient", "Count", "Amount", "PercentageOfTotal"
    };
    // The keys of the page's own records, which are never stored. A usage record keeps its
    // ingredient's name and summed amount under the additions' own "Ingredient" and "Amount".
    static inline const QString CountKey = QStringLiteral("Count");
    static inline const QString PercentageOfTotalKey = QStringLiteral("PercentageOfTotal");
    static inline const QString StartKey = QStringLiteral("Start");
    static inline const QString EndKey = QStringLiteral("End");
    static inline const QString VolumeKey = QStringLiteral("Volume");
    struct AxisScale {
        qint64 numberOfTicksOnYAxis = 0;
        double maxValueForYAxis = 0; // millilitres for volume, batches for counts
        QString unitsForYAxis; // the volume unit's name; empty for counts
        QString label;
    };

    // Computes everything for the batches (newest first) brewed after periodStart, up to now. With
    // allBatches the period starts at the oldest batch instead; with no batch at all there is then
    // no period and no month.
    void compute(const Value &batches, const QDateTime &periodStart, const QDateTime &now, bool allBatches);

    const QDateTime &periodStart() const { return m_periodStart; }
    int batchCount() const { return m_batchCount; }
    // Records of "Start", "End" (dates), "Count" and "Volume" (number text).
    const Value &monthlyData() const { return m_monthlyData; }
    const QList<Usage> &fermentablesUsed() const { return m_fermentables; }
    const QList<Usage> &hopsUsed() const { return m_hops; }
    const QList<Usage> &yeastsUsed() const { return m_yeasts; }

    // Only the tests read these two and totalVolume() as numbers: the page shows them as summary texts.
    double fermentableTotal() const { return m_fermentableTotal; }
    double grainTotal() const { return m_grainTotal; }
    // The amount-weighted average alpha acid; 0 when no hop was used.
    double averageAlpha() const { return m_hopTotal > 0 ? m_alphaSum / m_hopTotal : 0; }
    double totalVolume() const { return m_totalVolume; }

    // The summary lines and the overview figures, in the user's units.
    QString fermentableSummary() const;
    QString hopSummary() const;
    QString yeastSummary() const;
    // A volume in millilitres in the unit of the volume axis (gallons or litres), whatever its size.
    static QString volumeText(const Value &millilitres);
    QString amountBrewed() const;
    QString averageBatchSize() const;

    // The month graph's vertical axis, viewing "Volume" (byVolume) or "Count", in the unit system.
    AxisScale axisScale(bool byVolume, long long unitSystem) const;
    // A month's value of the key, 0 outside the months.
    double monthValue(int month, bool byVolume) const;

    // The months of the graph's horizontal axis that carry a label, and the labels: every month
    // ("MMM yy") up to kMaxMonthLabels months; beyond that every 2nd, 3rd or 6th month of the
    // calendar, and over longer periods the Januaries as years ("yyyy", every n-th year when
    // there are many), so that no label is ever cut short.
    static constexpr int kMaxMonthLabels = 12;
    static QList<QPair<int, QString>> monthAxisLabels(const Value &monthlyData);

    // The record of a slice, or the empty record when the index is past the records.
    static Value recordAt(const QList<Usage> &records, qint64 index);

private:
    QDateTime m_periodStart;
    int m_batchCount = 0;
    Value m_monthlyData = Value::array();
    QList<Usage> m_fermentables, m_hops, m_yeasts;
    double m_fermentableTotal = 0, m_grainTotal = 0, m_hopTotal = 0, m_alphaSum = 0, m_totalVolume = 0;
};
