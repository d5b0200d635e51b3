// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "store/BRWCoreDataModel.h"

#include <QFile>

#include <cstdlib>

// Gives store tests a private home folder, the small schema the engine tests run on and a file
// reader. SetUp enters the home before anything else, because entering resets the store and the
// user defaults, and TearDown leaves it last.
void StoreTest::SetUp()
{
    m_home.enter();
    BRWCoreDataModel::setOpenFailureHandler([this](const StoreError &) { ++m_openFailures; });
    AlertService::clearRecorded();
}

void StoreTest::TearDown()
{
    // Goes before leave(), which closes the store, so a notification posted during the closing
    // can't reach this fixture.
    NotificationCenter::defaultCenter().removeObserver(this);
    m_home.leave();
}

std::shared_ptr<const StoreSchema> testSchema(int version)
{
    using T = StoreAttributeType;
    auto schema = std::make_shared<StoreSchema>();
    schema->version = version;
    // The two ends of a relationship name each other, children with parent and tags with parents,
    // so renaming one means changing both.
    schema->entities = {
        { "Parent",
            { { "uuid", T::String, "UUID" }, { "name", T::String, "Name" }, { "n", T::Integer, "" },
                { "when", T::Date, "" }, { "payload", T::Data, "", true },
                { "payloadDigest", T::Data, "", false, "payload" } },
            { { "children", "Child", "parent", true, StoreDeleteRule::Cascade },
                { "tags", "Tag", "parents", true } },
            {} },
        { "Child", { { "uuid", T::String, "UUID" }, { "name", T::String, "Name" } },
            { { "parent", "Parent", "children", false } }, {} },
        { "Tag", { { "name", T::String, "Name" } }, { { "parents", "Parent", "tags", true } }, {} },
    };
    return schema;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that can't be opened reads like an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
