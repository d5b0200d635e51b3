// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/BRWCachingModel.h"

#include <QList>
#include <QStringList>

// The mash schedule library (BRWMashScheduleItem, name key "ScheduleName"): named, ordered lists of
// mash steps. Its first schedule in name order is the placeholder that stands for no schedule
// chosen; the lists offered for choice leave it out.
class BRWMashSchedules : public BRWCachingModel
{
public:
    static BRWMashSchedules &sharedInstance();
    BRWMashSchedules();

    QString entityClass() const override { return QStringLiteral("BRWMashScheduleEntity"); }
    void prepareNewItem(Value &item) override;
    // The copy and each of its steps get new identities.
    Value duplicateItemWithUUID(const QString &uuid) override;

    // A new "Rest at" step appended to the schedule; a deep copy of it, or null for an unknown
    // schedule.
    Value addNewStepToMashScheduleWithUUID(const QString &uuid);
    // Takes the steps at those rows (ascending) out of the shown schedule, which changes in place
    // (and is stamped as modified); only a rest can come first, so a step that moves up to the
    // front becomes one. Stores the schedule as one undo step "Remove Step" and saves when exactly
    // one stored schedule has its "UUID"; false, storing nothing, when not (removed or doubled
    // elsewhere).
    bool removeStepsFromSchedule(Value schedule, const QList<int> &rows);

    Value noChosenSchedule();
    Value allItemsWithoutNoChosenScheduleOption();
    // Only the tests call this so far: no window, import or exchange uses it yet.
    std::vector<BRWSummary> summariesforAllItemsWithoutNoChosenScheduleOption();

    // The six stored step types, in index order, and their short names (localized).
    static QStringList stepTypes();
    // Only the tests call these two so far: no view shows the short step names yet.
    static QString abbreviateStepType(const QString &stepType);
    static QString unabbreviateStepType(const QString &shortName);
};
