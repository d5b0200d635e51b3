// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWMashScheduleMasterViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "store/BRWMashSchedules.h"

#include <QMenu>

#include <cmath>

namespace Key = BRWRecordKeys;

namespace
{
// The list's own copies carry their total; it is never stored.
const QString kTotalDuration = QStringLiteral("totalDuration");
} // namespace

// Lists the mash schedules with step count and total time. prepareInfoTree copies the schedules
// from the store, adds each one's total to the copy and hands the result to the base class;
// subtitleForItem later reads that total back, so it relies on items that came through
// prepareInfoTree.
double BRWMashScheduleMasterViewController::totalDuration(const Value &schedule)
{
    const Value steps = schedule[Key::Steps];
    double sum = 0;
    for (int i = 0; i < steps.size(); ++i)
        sum += steps[i][Key::Duration].doubleValue();
    // The sum is narrowed to float before rounding. Steps of 15, 60 and 10.5 minutes add up to
    // 85.5 and give 86.
    return std::round(static_cast<float>(sum));
}

void BRWMashScheduleMasterViewController::prepareInfoTree()
{
    Value items = Value::array();
    // The mutable copy keeps the added total out of the stored schedules. With a model of another
    // class the list stays empty.
    if (auto *schedules = dynamic_cast<BRWMashSchedules *>(modelClass()))
        items = schedules->allItemsWithoutNoChosenScheduleOption().mutableCopy();
    for (int i = 0; i < items.size(); ++i) {
        Value schedule = items[i];
        schedule.set(kTotalDuration, totalDuration(schedule));
    }
    setInfoTree(items);
}

void BRWMashScheduleMasterViewController::awakeFromNib()
{
    BRWGeneralPurposeMasterViewController::awakeFromNib();
    auto *menu = new QMenu(this);
    menu->addAction(Localized_String(QStringLiteral("Create Schedule")), this, [this] { createItem(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    menu->addAction(Localized_String(QStringLiteral("Duplicate Schedule")), this, [this] { duplicateItem(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    setSegmentMenu(menu);
    updateMenu();
}

QString BRWMashScheduleMasterViewController::subtitleForItem(const Value &item) const
{
    // The text is translated with its markers still in place, since the whole pattern is the
    // lookup key, and the numbers go in afterwards.
    return Localized_String(QStringLiteral("Steps: %ld, Total Duration: %.0f mins"))
        .replace(QStringLiteral("%ld"), QString::number(item[Key::Steps].size()))
        .replace(QStringLiteral("%.0f"), QString::number(item[kTotalDuration].doubleValue(), 'f', 0));
}
