// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWIngredientMasterViewController.h"

#include "calculations/BRWMaltColorValueTransformer.h"
#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "formats/BRWFileImportExportManager.h"
#include "kit/FilePanel.h"
#include "recipes/RecipeUses.h"
#include "store/BRWOrders.h"

#include <QListWidget>
#include <QMenu>

namespace Key = BRWRecordKeys;

using namespace NSStringExtensions;

namespace
{

QString L(const char *text)
{
    return Localized_String(QString::fromUtf8(text));
}

// The localized word at the position of the stored value among the stored words; the first word
// when the value is none of them.
QString wordAtPosition(const Value &stored, const QStringList &words)
{
    const qsizetype index = words.indexOf(stored.toString());
    return Localized_String(words.at(index < 0 ? 0 : index));
}

} // namespace

void BRWIngredientMasterViewController::awakeFromNib()
{
    BRWGeneralPurposeMasterViewController::awakeFromNib();
    auto *menu = new QMenu(this);
    const bool water = m_ingredientType.isEmpty();
    QAction *create
        = menu->addAction(water ? L("Create Water") : L("Create Ingredient"), this, [this] { createItem(); });
    create->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    QAction *duplicate = menu->addAction(
        water ? L("Duplicate Water") : L("Duplicate Ingredient"), this, [this] { duplicateItem(); });
    duplicate->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    if (!water) {
        QAction *exporting = menu->addAction(L("Export Selection"), this, [this] { exportSelection(); });
        exporting->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    }
    setSegmentMenu(menu);
    if (water || m_ingredientType == QLatin1String("Other"))
        setRowHeight(22);
    tableView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    updateMenu();
}

QString BRWIngredientMasterViewController::deleteConsequences(const Value &items)
{
    QStringList uuids;
    for (const Value &item : items.items())
        uuids.append(item[Key::UUID].toString());
    if (m_ingredientType.isEmpty()) {
        QStringList said {
            countedSentence(RecipeUses::recipesUsingWaters(uuids),
                "1 recipe uses them and will then show no water profile.",
                "%1 recipes use them and will then show no water profile."),
            countedSentence(RecipeUses::batchesUsingWaters(uuids),
                "1 batch brews with them and its brew-day page will then show no water treatment.",
                "%1 batches brew with them and their brew-day pages will then show no water treatment."),
        };
        said.removeAll(QString());
        return said.join(QLatin1Char(' '));
    }
    int lines = 0;
    for (const QString &uuid : uuids)
        lines += BRWOrders::sharedInstance().orderItemsForIngredientWithUUID(uuid).size();
    return countedSentence(lines, "The 1 order line for them is removed from its order too.",
        "The %1 order lines for them are removed from their orders too.");
}

QString BRWIngredientMasterViewController::yeastSubtitle(const Value &yeast)
{
    QString format = Localized_String(QStringLiteral("%@ %@ Yeast"));
    for (const QString &number : { QStringLiteral("%1"), QStringLiteral("%2") })
        format.replace(format.indexOf(QStringLiteral("%@")), 2, number);
    const QString label = format.arg(
        wordAtPosition(yeast[Key::YeastType], { QStringLiteral("Liquid"), QStringLiteral("Dry") }),
        wordAtPosition(yeast[Key::BeerType], { QStringLiteral("Ale"), QStringLiteral("Lager") }));
    return QStringLiteral("%1, %2 %3 ")
        .arg(label, stringByAppendingColon(L("Attenuation")),
            BRWPercentValueTransformer::convertForDisplay(yeast[Key::Attenuation]));
}

QString BRWIngredientMasterViewController::subtitleForItem(const Value &item) const
{
    if (rowHeight() <= 22)
        return QString(); // one-line rows show no subtitle
    if (m_ingredientType == QLatin1String("Fermentable"))
        return QStringLiteral("%1 %2, %3 %4")
            .arg(stringByAppendingColon(L("Color")),
                BRWMaltColorValueTransformer::convertForDisplay(item[Key::Color]),
                stringByAppendingColon(L("Extract")),
                BRWPercentValueTransformer::convertForDisplay(item[Key::Extract]));
    if (m_ingredientType == QLatin1String("Hop"))
        return QStringLiteral("%1 %2").arg(stringByAppendingColon(L("Alpha")),
            BRWPercentValueTransformer::convertForDisplay(item[Key::Alpha]));
    if (m_ingredientType == QLatin1String("Yeast"))
        return yeastSubtitle(item);
    return QString();
}

void BRWIngredientMasterViewController::exportSelection()
{
    if (selectedRows().isEmpty()) {
        beep();
        return;
    }
    FilePanel dialog(nullptr, L("Choose Save Location and Filename for Ingredient Pack"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Ingredient Pack (*.ing)"));
    dialog.setDefaultSuffix(QStringLiteral("ing"));
    if (dialog.exec() != QDialog::Accepted || dialog.chosenPaths().isEmpty())
        return;
    exportSelectionToPath(dialog.chosenPaths().first());
}

void BRWIngredientMasterViewController::exportSelectionToPath(const QString &path)
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) {
        beep();
        return;
    }
    Value items = Value::array();
    for (int row : rows)
        items.append(itemAtRow(row));
    BRWFileImportExportManager::sharedInstance().exportItems(items, path, 3);
}
