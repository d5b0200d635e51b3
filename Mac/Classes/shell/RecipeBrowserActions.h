// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "shell/RecipeBrowserSelection.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The recipe browser's actions on the listed items, worked on the browser's selection. Every
// change goes through the recipe library, whose save reloads the browser before the call returns,
// so the browser can select the new row at once. An action the selection does not allow beeps and
// changes nothing.
class RecipeBrowserActions
{
public:
    // browser: the window the panels and questions belong to and the order's notification comes
    // from.
    RecipeBrowserActions(RecipeBrowserSelection selection, QWidget *browser);

    // Each gives the "UUID" of the item made (a new recipe, batch, copy or promoted recipe), or
    // nothing when the selection does not allow the action.
    QString addRecipe() const;
    std::optional<QString> addBatch() const;
    std::optional<QString> duplicateItem() const;
    std::optional<QString> promoteBatch() const;
    // Asks first; whether the items were deleted.
    bool deleteItems() const;
    // Exports to the format of the export menu's tag, into the folder chooseFolder gives (a folder
    // panel when it is empty); an empty answer exports nothing.
    void exportItems(int tag, const std::function<QString()> &chooseFolder) const;
    // Orders what the selected recipes and batches lack in the inventory from the first supplier
    // and shows the order.
    void createOrderFromMissing() const;
    void copyItemsToClipboard() const;
    // The file panel for rec, xml, zmr and zm2 files; the chosen files go to the application's
    // import.
    static void importFiles(QWidget *browser);

    // How many refused actions have beeped (a refusal leaves nothing else behind to check).
    static int beepCount();

private:
    static void beep();

    RecipeBrowserSelection m_selection;
    QWidget *m_browser;
};
