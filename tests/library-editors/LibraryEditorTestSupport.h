// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/DecimalPlaces.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/StoreContext.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "store/BRWCachingModel.h"
#include "store/BRWCoreDataModel.h"
#include "support/FreshHome.h"

#include <QDir>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

// A fresh, empty store in a fresh home for each test, with the "ItemSelected" posts and the store
// saves counted, the delete alert answered by `alertAnswer`, and numbers typed and shown in an
// English locale whatever the machine's locale is.
class LibraryEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tests type their numbers and units the way an English-speaking brewer does.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        DecimalPlaces::createFormatter();
        m_home.enter();
        auto &model = BRWCoreDataModel::sharedInstance();
        BRWCoreDataModel::setOpenFailureHandler(
            [](const StoreError &) { ADD_FAILURE() << "store did not open"; });
        model.setDataStorage(1);
        context = model.mainObjectContext();
        ASSERT_NE(context, nullptr);
        undo = context->undoManager();
        auto &center = NotificationCenter::defaultCenter();
        center.addObserver(this, QStringLiteral("ItemSelected"), nullptr,
            [this](const Notification &note) { selected.append(note.userInfo["UUID"].toString()); });
        center.addObserver(
            this, CoreDataModelDidSaveNotification, nullptr, [this](const Notification &) { ++saves; });
        AlertService::installPresenter([this](const AlertService::Alert &alert) {
            alerts.append(alert.message);
            return alertAnswer;
        });
    }

    void TearDown() override
    {
        AlertService::installPresenter(nullptr);
        NotificationCenter::defaultCenter().removeObserver(this);
        m_home.leave();
        QLocale::setDefault(m_savedLocale);
    }

    // Makes one item of the library with these values; answers its stored dictionary.
    static Value makeItem(BRWCachingModel &library, std::initializer_list<std::pair<QString, Value>> values)
    {
        Value item = library.createItem().mutableCopy();
        for (const auto &[key, value] : values)
            item.set(key, value);
        library.updateItem(item);
        return library.itemWithUUID(item["UUID"].toString());
    }

    static QStringList names(const Value &items, const QString &key)
    {
        QStringList list;
        for (int i = 0; i < items.size(); ++i)
            list.append(items[i][key].toString());
        return list;
    }

    StoreContext *context = nullptr;
    UndoManager *undo = nullptr;
    QStringList selected;
    QStringList alerts;
    int saves = 0;
    int alertAnswer = 1;

private:
    FreshHome m_home;
    QLocale m_savedLocale;
};
