// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWEditorCellFactory.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "editor/BRWActualStatsCellController.h"
#include "editor/BRWActualVolumesCellController.h"
#include "editor/BRWConditioningCellController.h"
#include "editor/BRWDatesCellController.h"
#include "editor/BRWEmptyCellController.h"
#include "editor/BRWImagesCellController.h"
#include "editor/BRWIngredientCellController.h"
#include "editor/BRWInventoryCellController.h"
#include "editor/BRWMashCellController.h"
#include "editor/BRWMashParametersCellController.h"
#include "editor/BRWNotesCellController.h"
#include "editor/BRWProcessesCellController.h"
#include "editor/BRWProcessesCellControllerBatch.h"
#include "editor/BRWProfileCellController.h"
#include "editor/BRWStatsCellController.h"
#include "editor/BRWStyleCellController.h"
#include "editor/BRWTitleCellController.h"
#include "editor/BRWVolumesCellController.h"
#include "editor/BRWWaterCellController.h"

#include <functional>
#include <map>

namespace
{

namespace Key = BRWRecordKeys;

using Maker = std::function<BRWItemEditorCellController *(BRWWindowController *)>;

// Puts the constructors of different cell classes behind one signature, so that one table can hold
// them. It compiles only for a class that converts to BRWItemEditorCellController and can be built
// from a window controller alone, which is why each cell's header is included above.
template <class Cell> Maker make()
{
    // A new cell is made on each call and none is kept, so rows that share a class name, such as
    // the batch's notes rows, still get cells of their own.
    return [](BRWWindowController *windowController) { return new Cell(windowController); };
}

// Class name to cell class. A name missing here is shown as an empty titled box.
const std::map<QString, Maker> &registry()
{
    // Built on the first call and then kept. The names must match the className texts of the lists
    // below letter for letter, case included: a misspelt one still compiles, and its row silently
    // becomes the empty box. The order of the lines has no effect, since the map sorts by name.
    static const std::map<QString, Maker> table {
        { QStringLiteral("BRWEmptyCellController"), make<BRWEmptyCellController>() },
        { QStringLiteral("BRWTitleCellController"), make<BRWTitleCellController>() },
        { QStringLiteral("BRWStyleCellController"), make<BRWStyleCellController>() },
        { QStringLiteral("BRWVolumesCellController"), make<BRWVolumesCellController>() },
        { QStringLiteral("BRWStatsCellController"), make<BRWStatsCellController>() },
        { QStringLiteral("BRWProcessesCellController"), make<BRWProcessesCellController>() },
        { QStringLiteral("BRWIngredientCellController"), make<BRWIngredientCellController>() },
        { QStringLiteral("BRWProcessesCellControllerBatch"), make<BRWProcessesCellControllerBatch>() },
        { QStringLiteral("BRWNotesCellController"), make<BRWNotesCellController>() },
        { QStringLiteral("BRWInheritedNotesCellController"), make<BRWInheritedNotesCellController>() },
        { QStringLiteral("BRWDatesCellController"), make<BRWDatesCellController>() },
        { QStringLiteral("BRWActualVolumesCellController"), make<BRWActualVolumesCellController>() },
        { QStringLiteral("BRWActualStatsCellController"), make<BRWActualStatsCellController>() },
        { QStringLiteral("BRWInventoryCellController"), make<BRWInventoryCellController>() },
        { QStringLiteral("BRWImagesCellController"), make<BRWImagesCellController>() },
        { QStringLiteral("BRWProfileCellController"), make<BRWProfileCellController>() },
        { QStringLiteral("BRWWaterCellController"), make<BRWWaterCellController>() },
        { QStringLiteral("BRWMashCellController"), make<BRWMashCellController>() },
        { QStringLiteral("BRWMashParametersCellController"), make<BRWMashParametersCellController>() },
        { QStringLiteral("BRWConditioningCellController"), make<BRWConditioningCellController>() },
    };
    return table;
}

using CellEntry = BRWEditorCellFactory::CellEntry;

// The class is a parameter because two notes classes share the one layout: the batch's general
// notes use the inherited kind, the other notes rows the plain one.
CellEntry notes(const char *className, const char *title, const QString &key)
{
    return { QString::fromLatin1(className), QStringLiteral("NotesCell"), QString::fromLatin1(title), key };
}

// The ingredient rows share class and layout; only the key tells the cell which of the recipe's
// lists it edits, so a wrong key here shows the wrong list under a correct title.
CellEntry ingredients(const char *title, const QString &key)
{
    return { QStringLiteral("BRWIngredientCellController"), QStringLiteral("IngredientsCell"),
        QString::fromLatin1(title), key };
}

// For cells that need no key: the empty key makes create() leave out setKeyName().
CellEntry cell(const char *className, const char *layout, const char *title)
{
    // The values follow the order of CellEntry's fields. All four are QStrings, so swapping two of
    // them, here or in the struct, would still compile.
    return { QString::fromLatin1(className), QString::fromLatin1(layout), QString::fromLatin1(title),
        QString() };
}

} // namespace

// The order of the lines is the order of the rows, and a row number means something only together
// with its list: Hops is row 11 here but row 7 in recipeCells(). The batch adds dates, actual
// volumes, actual stats, inventory and separate notes for the stages.
const QList<CellEntry> &BRWEditorCellFactory::batchCells()
{
    // Filled on the first call and never changed after that, so references to the list or its
    // entries stay valid while the program runs. The titles here are plain English; create()
    // translates them.
    static const QList<CellEntry> cells {
        cell("BRWTitleCellController", "TitleCell", "Title"),
        cell("BRWDatesCellController", "DatesCell", "Dates"),
        cell("BRWStyleCellController", "StyleCell", "Style"),
        cell("BRWProfileCellController", "ProfileCell", "Profile"),
        cell("BRWVolumesCellController", "VolumesCell", "Target Volumes"),
        cell("BRWActualVolumesCellController", "VolumesCell", "Actual Volumes"),
        cell("BRWStatsCellController", "StatsCell", "Target Stats"),
        cell("BRWActualStatsCellController", "ActualStatsCell", "Actual Stats"),
        cell("BRWProcessesCellControllerBatch", "ProcessesCell-Batch", "Processes"),
        cell("BRWInventoryCellController", "InventoryCell", "Inventory"),
        ingredients("Fermentables", Key::FermentableIngredients),
        ingredients("Hops", Key::HopIngredients),
        ingredients("Other Ingredients", Key::OtherIngredients),
        ingredients("Yeasts", Key::YeastIngredients),
        cell("BRWWaterCellController", "WaterCell", "Water"),
        cell("BRWMashCellController", "MashCell", "Mash Schedule"),
        cell("BRWMashParametersCellController", "MashParametersCell-Batch", "Mash Parameters"),
        cell("BRWConditioningCellController", "ConditioningCell", "Conditioning"),
        notes("BRWInheritedNotesCellController", "General Notes", Key::Notes),
        notes("BRWNotesCellController", "Mash Notes", Key::BatchNotes),
        notes("BRWNotesCellController", "Boil Notes", Key::BoilNotes),
        notes("BRWNotesCellController", "Fermentation Notes", Key::FermentationNotes),
        notes("BRWNotesCellController", "Packaging Notes", Key::PackagingNotes),
        notes("BRWNotesCellController", "Tasting Notes", Key::TastingNotes),
        cell("BRWImagesCellController", "BRWImagesCellController", "Images"),
    };
    return cells;
}

// Shorter than the batch's list: 16 rows against 25. Key::Notes appears in both, but here the
// plain notes class edits it, while the batch uses the inherited one.
const QList<CellEntry> &BRWEditorCellFactory::recipeCells()
{
    // One class can appear with different layouts: the mash parameters cell has a -Recipe layout
    // here and a -Batch one above. create() does not read the layout, so the choice of class alone
    // does not tell the two apart.
    static const QList<CellEntry> cells {
        cell("BRWTitleCellController", "TitleCell", "Title"),
        cell("BRWStyleCellController", "StyleCell", "Style"),
        cell("BRWProfileCellController", "ProfileCell", "Profile"),
        cell("BRWVolumesCellController", "VolumesCell", "Volumes"),
        cell("BRWStatsCellController", "StatsCell", "Stats"),
        cell("BRWProcessesCellController", "ProcessesCell", "Processes"),
        ingredients("Fermentables", Key::FermentableIngredients),
        ingredients("Hops", Key::HopIngredients),
        ingredients("Other Ingredients", Key::OtherIngredients),
        ingredients("Yeasts", Key::YeastIngredients),
        cell("BRWWaterCellController", "WaterCell", "Water"),
        cell("BRWMashCellController", "MashCell", "Mash Schedule"),
        cell("BRWMashParametersCellController", "MashParametersCell-Recipe", "Mash Parameters"),
        cell("BRWConditioningCellController", "ConditioningCell", "Conditioning"),
        notes("BRWNotesCellController", "Notes", Key::Notes),
        cell("BRWImagesCellController", "BRWImagesCellController", "Images"),
    };
    return cells;
}

// Never returns null: an unknown name gives an empty cell. The class is looked up first, then
// name, title and key are set on the finished object, so a cell's constructor cannot rely on any
// of the three.
BRWItemEditorCellController *BRWEditorCellFactory::create(
    const CellEntry &entry, BRWWindowController *windowController)
{
    // The lookup uses find() because the table is const and a missing name is an expected case,
    // not an error.
    const auto found = registry().find(entry.className);
    BRWItemEditorCellController *cell = found != registry().end()
        ? found->second(windowController)
        : new BRWEmptyCellController(windowController);
    // The name asked for, not the class made: a fallback cell also carries it, which shows what
    // the row stands for. It is not unique, as five notes rows of a batch are all called
    // BRWNotesCellController.
    cell->setObjectName(entry.className);
    cell->setTitle(Localized_String(entry.title));
    // Cells without a key keep whatever key name their class starts with, rather than having it
    // overwritten by an empty one.
    if (!entry.key.isEmpty())
        cell->setKeyName(entry.key);
    return cell;
}
