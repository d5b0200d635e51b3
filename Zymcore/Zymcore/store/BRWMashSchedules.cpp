// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/BRWMashSchedules.h"

#include "calculations/BRWRecordKeys.h"
#include "platform/NumberText.h"
#include "platform/StoreContext.h"
#include "store/BRWEntity.h"
#include "store/BRWStoreSeams.h"
#include "store/BRWUndoGroup.h"
#include "store/EasyFetching.h"
#include "store/StoreAsShown.h"

namespace
{

// Manages the library of mash schedules: new items, copies, adding and removing steps, and the
// lists offered for choosing one. Changes are made inside an undo group or through StoreAsShown,
// and the store is saved afterwards. The first schedule by name plays the part of "none chosen".
// These short names pair by position with stepTypes(), so both lists must keep the same length and
// order.
const char *const shortNames[] = { "Strike and dough in", "Rest at", "Raise by infusion to",
    "Decoct raise mash to", "Raise by heating to", "Raise and mash out at" };

QStringList localizedShortNames()
{
    QStringList names;
    for (const char *name : shortNames)
        names << BRWStoreSeams::localizedString(QString::fromLatin1(name));
    return names;
}

} // namespace

BRWMashSchedules &BRWMashSchedules::sharedInstance()
{
    // Allocated once and never deleted, so no destructor runs for it at exit.
    static BRWMashSchedules *instance = new BRWMashSchedules();
    return *instance;
}

BRWMashSchedules::BRWMashSchedules()
{
    setNameKeyInRecords(BRWRecordKeys::ScheduleName);
}

void BRWMashSchedules::prepareNewItem(Value &item)
{
    item.set(BRWRecordKeys::ScheduleName, Value(localized("New Schedule")));
    item.set(BRWRecordKeys::Steps, Value::array());
    item.set(BRWRecordKeys::Version, Value(QStringLiteral("3")));
}

QStringList BRWMashSchedules::stepTypes()
{
    return { QStringLiteral("Heat to strike and dough in"), QStringLiteral("Rest at"),
        QStringLiteral("Raise by infusion to"),
        QStringLiteral("Pull decoction, boil, add back raising mash to"),
        QStringLiteral("Raise by direct heating to"), QStringLiteral("Raise to and Mash out at") };
}

QString BRWMashSchedules::abbreviateStepType(const QString &stepType)
{
    // The position in one list picks the text in the other: "Raise by direct heating to" is at 4
    // and gives "Raise by heating to", localized. An unknown type comes back unchanged.
    const qsizetype index = stepTypes().indexOf(stepType);
    return index < 0 ? stepType : localizedShortNames().at(index);
}

QString BRWMashSchedules::unabbreviateStepType(const QString &shortName)
{
    // Compares with the localized names, so only a short name in the current language is
    // recognized.
    const qsizetype index = localizedShortNames().indexOf(shortName);
    return index < 0 ? shortName : stepTypes().at(index);
}

Value BRWMashSchedules::duplicateItemWithUUID(const QString &uuid)
{
    BRWEntity *original = entityWithUUID(uuid);
    if (!original)
        return {};
    StoreContext *context = original->context();
    Value copy;
    {
        // The inner block ends the group's lifetime before the store is saved.
        BRWUndoGroup group(context->undoManager());
        copy = original->dictionaryRepresentation().duplicate().mutableCopy();
        copy.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
        // The steps get new identities as well, because steps are merged by identity and the copy
        // must not share any with the original.
        Value steps = copy[BRWRecordKeys::Steps];
        for (int i = 0; i < steps.size(); ++i) {
            Value step = steps[i];
            if (step.isDictionary())
                step.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
        }
        const QString nameKey = nameKeyInRecords();
        // With "copy" unlocalized, "Pale" becomes "Pale-copy", and a copy of that
        // "Pale-copy-copy".
        copy.set(nameKey, Value(copy[nameKey].toString() + u'-' + localized("copy")));
        copy.set(BRWRecordKeys::DateLastModified, Value::now());
        auto *entity = context->insert<BRWEntity>(entityClass());
        entity->updateWithDictionaryRepresentation(copy, context);
        group.setActionName(localized("Duplicate Item"));
    }
    saveStore();
    return copy;
}

Value BRWMashSchedules::addNewStepToMashScheduleWithUUID(const QString &uuid)
{
    const auto schedules
        = EasyFetching::objectsMatchingKey(entityClass(), QStringLiteral("uuid"), Value(uuid));
    if (schedules.empty())
        return {};
    BRWEntity *schedule = schedules.front();
    StoreContext *context = schedule->context();
    Value step = Value::dictionary();
    {
        BRWUndoGroup group(context->undoManager());
        // Counted before the new step is linked to the schedule, so it is the position after the
        // last one: with three steps there, the new step gets index 3.
        const long long index = static_cast<long long>(schedule->children(QStringLiteral("steps")).size());
        auto *entity = context->insert<BRWEntity>(QStringLiteral("BRWMashStepEntity"));
        step.set(BRWRecordKeys::StepType, Value(stepTypes().at(1)));
        step.set(BRWRecordKeys::Duration, Value(NumberText::fromFloat(0)));
        step.set(BRWRecordKeys::Temperature, Value(NumberText::fromFloat(60)));
        step.set(BRWRecordKeys::UUID, Value(BRWStoreSeams::newUUID()));
        entity->updateWithDictionaryRepresentation(step, context);
        // Position and owner are set on the entity directly, as the step dictionary built above
        // holds neither.
        entity->setValue(QStringLiteral("index"), Value(index));
        entity->setRelatedObject(QStringLiteral("schedule"), schedule);
        schedule->setDateLastModified(Value::now());
        group.setActionName(localized("Add Step"));
    }
    saveStore();
    return step.duplicate();
}

bool BRWMashSchedules::removeStepsFromSchedule(Value schedule, const QList<int> &rows)
{
    Value remaining = Value::array();
    const Value old = schedule[BRWRecordKeys::Steps];
    // Rows refer to the list as it was. Building a new list keeps them valid while steps drop out,
    // in whatever order they are given.
    for (int i = 0; i < old.size(); ++i)
        if (!rows.contains(i))
            remaining.append(old[i]);
    const QString firstType = stepTypes().value(1);
    // The first remaining step is made a "Rest at". Removing row 0 from "Rest at", "Raise by
    // infusion to" leaves the second step first, and its type changes. The change is made on a
    // copy of the step.
    if (!remaining.isEmpty() && remaining[0][BRWRecordKeys::StepType].toString() != firstType) {
        Value first = remaining[0].mutableCopy();
        first.set(BRWRecordKeys::StepType, firstType);
        remaining.set(0, first);
    }
    schedule.set(BRWRecordKeys::Steps, remaining);
    schedule.set(BRWRecordKeys::DateLastModified, Value::now());
    // The schedule passed in has already been changed by now, also when this answers false; only
    // the saving is skipped.
    if (!StoreAsShown::store(entityClass(), schedule, localized("Remove Step")))
        return false;
    saveStore();
    return true;
}

Value BRWMashSchedules::noChosenSchedule()
{
    // Answers null when the library is empty.
    const auto entities = EasyFetching::findAllObjectsSortedOnKey(entityClass(), QStringLiteral("name"));
    if (entities.empty())
        return {};
    return entities.front()->dictionaryRepresentation();
}

Value BRWMashSchedules::allItemsWithoutNoChosenScheduleOption()
{
    Value all = allItems();
    // Drops the entry standing for "none chosen"; an empty list has nothing to remove.
    if (!all.isEmpty())
        all.removeAt(0);
    return all;
}

std::vector<BRWSummary> BRWMashSchedules::summariesforAllItemsWithoutNoChosenScheduleOption()
{
    std::vector<BRWSummary> summaries;
    const auto entities = EasyFetching::findAllObjectsSortedOnKey(entityClass(), QStringLiteral("name"));
    // Starts at 1 to pass over the entity that noChosenSchedule() answers, so a library with one
    // schedule or none gives an empty list.
    for (size_t i = 1; i < entities.size(); ++i)
        summaries.emplace_back(entities[i]->name(), entities[i]->uuid(), 0);
    return summaries;
}
