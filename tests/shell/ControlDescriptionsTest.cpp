// SPDX-License-Identifier: GPL-3.0-or-later
// Every button that shows only a sign ("+", "−") says in words what it does: a tool tip for the
// mouse and an accessible name for a screen reader.
#include "library-editors/LibraryEditorTestSupport.h"

#include "editor/BRWImagesCellController.h"
#include "editor/BRWIngredientCellController.h"
#include "library-editors/BRWGeneralPurposeMasterViewController.h"
#include "library-editors/BRWInventoryInsetViewController.h"
#include "library-editors/BRWMashSchedulesInsetViewController.h"
#include "library-editors/BRWOrdersInsetViewController.h"
#include "library-editors/BRWOrdersMasterViewController.h"
#include "shell/BRWGroupMasterViewController.h"
#include "shell/BRWMasterViewController.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>

#include <functional>
#include <memory>

using ControlDescriptionsTest = LibraryEditorTest;

TEST_F(ControlDescriptionsTest, EveryButtonOfOnlyASignHasWords)
{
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
        for (const QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
            // A search field's clear button is the toolkit's own.
            if (qobject_cast<const QLineEdit *>(button->parentWidget()))
                continue;
            const QString text = button->text().trimmed();
            const bool onlyASign = text.isEmpty() ? !button->icon().isNull()
                                                  : !text.contains(QRegularExpression(QStringLiteral("\\w")));
            if (!onlyASign)
                continue; // words of its own, or blank until it shows a value
            ++signs;
            EXPECT_FALSE(button->toolTip().isEmpty()) << name << " \"" << text.toStdString() << "\"";
            EXPECT_FALSE(button->accessibleName().isEmpty()) << name << " \"" << text.toStdString() << "\"";
        }
        EXPECT_GE(signs, 2) << name << ": its add and remove buttons";
    }
}
