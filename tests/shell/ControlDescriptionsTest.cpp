// SPDX-License-Identifier: GPL-3.0-or-later
// Every button that shows only a sign ("+", "−") says in words what it does: a tool tip for the
// mouse and an accessible name for a screen reader. What a screen reader hears of the lists and
// buttons: every tree and table has a name and its columns theirs, and a button is a button.
#include "library-editors/LibraryEditorTestSupport.h"

#include "editor/BRWImagesCellController.h"
#include "editor/BRWIngredientCellController.h"
#include "editor/BRWMashCellController.h"
#include "kit/ProgramAccessibility.h"
#include "library-editors/BRWGeneralPurposeMasterViewController.h"
#include "library-editors/BRWInventoryInsetViewController.h"
#include "library-editors/BRWMashSchedulesInsetViewController.h"
#include "library-editors/BRWOrdersInsetViewController.h"
#include "library-editors/BRWOrdersMasterViewController.h"
#include "shell/BRWGroupMasterViewController.h"
#include "shell/BRWMasterViewController.h"
#include "shell/BRWPrefController.h"
#include "shell/BRWRecipeBatchViewController.h"
#include "tools/BRWSyncPeerRows.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>

#include <functional>
#include <memory>

using ControlDescriptionsTest = LibraryEditorTest;

// Each page is built without a parent and searched for buttons whose face holds no word. Such a
// button must have both a tool tip and an accessible name, as the two serve different people and
// neither stands in for the other here. Both checks are EXPECTs, so one run reports each button
// that lacks its words and not just the first.
TEST_F(ControlDescriptionsTest, EveryButtonOfOnlyASignHasWords)
{
    // The table holds functions and not widgets, so a page is made only when its turn comes and is
    // destroyed before the next one is built.
    const std::pair<const char *, std::function<QWidget *()>> pages[] = {
        { "source list", [] { return new BRWMasterViewController(nullptr); } },
        { "recipe browser", [] { return new BRWGroupMasterViewController(nullptr); } },
        { "library list", [] { return new BRWGeneralPurposeMasterViewController(nullptr); } },
        { "orders", [] { return new BRWOrdersMasterViewController(nullptr); } },
        { "order", [] { return new BRWOrdersInsetViewController(nullptr); } },
        { "stock", [] { return new BRWInventoryInsetViewController(nullptr); } },
        { "mash schedule", [] { return new BRWMashSchedulesInsetViewController(nullptr); } },
        { "ingredient cell", [] { return new BRWIngredientCellController(nullptr); } },
        { "images cell", [] { return new BRWImagesCellController(nullptr); } },
    };
    for (const auto &[name, make] : pages) {
        std::unique_ptr<QWidget> page(make());
        int signs = 0;
        // findChildren goes down through the whole widget tree, so buttons inside nested rows and
        // bars are examined too.
        for (const QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
            // A search field's clear button is the toolkit's own.
            if (qobject_cast<const QLineEdit *>(button->parentWidget()))
                continue;
            const QString text = button->text().trimmed();
            // A button without text counts as a sign only if it has an icon. One with text counts
            // if no word character is in it: "+" and "−" are signs, "+ Add" is not. Without the
            // Unicode option \w matches ASCII letters, digits and the underscore only, so a label
            // written wholly in other letters would be counted as a sign.
            const bool onlyASign = text.isEmpty() ? !button->icon().isNull()
                                                  : !text.contains(QRegularExpression(QStringLiteral("\\w")));
            if (!onlyASign)
                continue; // words of its own, or blank until it shows a value
            ++signs;
            EXPECT_FALSE(button->toolTip().isEmpty()) << name << " \"" << text.toStdString() << "\"";
            EXPECT_FALSE(button->accessibleName().isEmpty()) << name << " \"" << text.toStdString() << "\"";
        }
        // The lower bound keeps the test from passing on nothing: a page on which the search found
        // no sign would otherwise go through without a single check.
        EXPECT_GE(signs, 2) << name << ": its add and remove buttons";
    }
}

namespace
{

// What a screen reader is told of the interface and everything within it; in a tree, table or
// list only its column headers, not its rows; of a pop-up menu only the menu, which its label names.
void walk(QAccessibleInterface *node, const std::function<void(QAccessibleInterface *)> &visit)
{
    // The node is visited before its children, so the caller meets a tree or table ahead of that
    // view's own column headers.
    visit(node);
    const QAccessible::Role role = node->role();
    // The combo box has been visited by now, but the walk does not go into it. A list inside it
    // would otherwise be counted among the page's views and upset the exact count that the test
    // compares.
    if (role == QAccessible::ComboBox)
        return;
    const bool view = role == QAccessible::Tree || role == QAccessible::Table || role == QAccessible::List;
    // child() may answer null for an index, and such a child is skipped. Below a view only column
    // headers are followed, so the walk does not grow with the rows a view holds.
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface *child = node->child(i))
            if (!view || child->role() == QAccessible::ColumnHeader)
                walk(child, visit);
}

} // namespace

// Every page is walked as a screen reader would see it. Names of views and columns and the roles
// of check boxes are judged during the walk, while buttons are only written down and looked up
// once all pages are done.
TEST_F(ControlDescriptionsTest, ListsAndTheirColumnsHaveNamesAndButtonsAreButtons)
{
    // This comes ahead of the first query in the test, because Qt caches the interface it makes
    // for an object and would go on using one made before.
    ProgramAccessibility::install();
    const struct {
        const char *name;
        std::function<QWidget *()> make;
        // The number is compared for equality. A view that drops out of the accessible tree fails
        // the test just as an additional one does, and 0 states that the page has none.
        int views; // trees and tables
    } pages[] = {
        { "source list", [] { return new BRWMasterViewController(nullptr); }, 1 },
        { "recipe browser", [] { return new BRWGroupMasterViewController(nullptr); }, 1 },
        { "recipe page", [] { return new BRWRecipeBatchViewController(nullptr); }, 0 },
        { "orders", [] { return new BRWOrdersMasterViewController(nullptr); }, 1 },
        { "preferences", [] { return new BRWPrefController; }, 0 },
        { "sync devices", []() -> QWidget * { return BRWSyncPeerRows::makeTable(); }, 1 },
        { "library list", [] { return new BRWGeneralPurposeMasterViewController(nullptr); }, 1 },
        { "inventory lots", [] { return new BRWInventoryInsetViewController(nullptr); }, 1 },
        { "order items", [] { return new BRWOrdersInsetViewController(nullptr); }, 1 },
        { "mash schedule steps", [] { return new BRWMashSchedulesInsetViewController(nullptr); }, 1 },
        { "recipe's mash", [] { return new BRWMashCellController(nullptr); }, 1 },
        { "recipe's images", [] { return new BRWImagesCellController(nullptr); }, 1 },
    };
    // A Qt model that supplies no header text answers with the section's number, so a column
    // called "1" or "12" is one that nobody named. The anchors limit the match to names made of
    // digits alone: "Step 1" passes.
    const QRegularExpression number(QStringLiteral("^\\d+$"));
    QStringList buttons;
    for (const auto &[name, make, expectedViews] : pages) {
        std::unique_ptr<QWidget> page(make());
        int views = 0;
        // The interfaces belong to Qt and are not deleted here. They are used only while the page
        // they describe is alive.
        walk(QAccessible::queryAccessibleInterface(page.get()), [&](QAccessibleInterface *node) {
            const QString text = node->text(QAccessible::Name);
            const std::string where = std::string(name) + " " + text.toStdString();
            switch (node->role()) {
            case QAccessible::Tree:
            case QAccessible::Table:
            case QAccessible::List:
                ++views;
                EXPECT_FALSE(text.isEmpty()) << name << ": a list without a name";
                break;
            case QAccessible::ColumnHeader:
                EXPECT_FALSE(text.isEmpty() || number.match(text).hasMatch())
                    << where << ": a column named so";
                break;
            case QAccessible::CheckBox:
                // A checkable push or tool button that is announced as a check box fails here,
                // since the object behind the node is no QCheckBox. Such a button has to arrive
                // under the Button case below, where its pressed state is recorded.
                EXPECT_TRUE(qobject_cast<QCheckBox *>(node->object()))
                    << where << ": a button told as a check box";
                break;
            case QAccessible::Button:
                // An entry is page, name and state: "Viewer" on the recipe page, checkable and
                // checked, becomes "recipe page Viewer (on)". A button that cannot be checked gets
                // no suffix, so finding "recipe browser Delete" also proves that it is not
                // checkable.
                buttons << QStringLiteral("%1 %2%3").arg(QString::fromLatin1(name), text,
                    node->state().checkable
                        ? (node->state().checked ? QStringLiteral(" (on)") : QStringLiteral(" (off)"))
                        : QString());
                break;
            default:
                break;
            }
        });
        EXPECT_EQ(views, expectedViews) << name;
    }
    // The recipe page's modes and the inspector switch stay pressed while on; the browser's
    // delete button springs back.
    for (const QString &expected :
        { QStringLiteral("recipe page Viewer (on)"), QStringLiteral("recipe page Editor (off)"),
            QStringLiteral("recipe page Instructions (off)"), QStringLiteral("recipe page Inspector (off)"),
            QStringLiteral("recipe browser Delete"), QStringLiteral("preferences General (on)") })
        EXPECT_TRUE(buttons.contains(expected))
            << expected.toStdString() << " among " << buttons.join(", ").toStdString();
    // Qt's own interface for the application gives the path of the executable as its description,
    // so equality here shows that the program's text has taken its place.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(qApp)->text(QAccessible::Description),
        ProgramAccessibility::applicationDescription())
        << "not the program's path";
}
