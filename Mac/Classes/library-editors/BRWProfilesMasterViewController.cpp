// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWProfilesMasterViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWVolumeValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "recipes/RecipeUses.h"

#include <QMenu>
#include <QToolButton>

namespace Key = BRWRecordKeys;

// Adapts the general library list to equipment profiles, supplying the menu, the warning before a
// deletion and the line under each name. Setup runs the base class first and then attaches the
// create and duplicate actions. After an undo the delete button is set again from the number of
// shown profiles.
void BRWProfilesMasterViewController::awakeFromNib()
{
    BRWGeneralPurposeMasterViewController::awakeFromNib();
    auto *menu = new QMenu(this);
    menu->addAction(Localized_String(QStringLiteral("Create Profile")), this, [this] { createItem(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    menu->addAction(Localized_String(QStringLiteral("Duplicate Profile")), this, [this] { duplicateItem(); })
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    setSegmentMenu(menu);
    updateMenu();
}

void BRWProfilesMasterViewController::undoPerformed()
{
    BRWGeneralPurposeMasterViewController::undoPerformed();
    // Runs after the base so that this setting stands: one shown profile turns the button off, two
    // turn it on.
    segmentButton(1)->setEnabled(displayItems().size() >= 2);
}

QString BRWProfilesMasterViewController::deleteConsequences(const Value &items)
{
    QStringList uuids;
    for (const Value &item : items.items())
        uuids.append(item[Key::UUID].toString());
    // The UUIDs of all the profiles to be deleted go into a single query.
    return countedSentence(RecipeUses::recipesUsingProfiles(uuids),
        "1 recipe uses them and will then keep a profile of its own.",
        "%1 recipes use them and will then each keep a profile of their own.");
}

QString BRWProfilesMasterViewController::subtitleForItem(const Value &item) const
{
    // One arg call fills both places, so a "%1" inside the first text could not be mistaken for a
    // placeholder.
    return QStringLiteral("%1: %2").arg(Localized_String(QStringLiteral("Batch Size")),
        BRWVolumeValueTransformer::convertForDisplay(item[Key::FinishedBatchVolume]));
}
