// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoreTestSupport.h"

#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "store/BRWCoreDataModel.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

void StoreTest::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    m_savedHome = qgetenv("HOME");
    m_savedDataHome = qgetenv("XDG_DATA_HOME");
    QDir().mkpath(dataHome());
    QDir().mkpath(documents());
    qputenv("HOME", home().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    BRWCoreDataModel::sharedInstance().resetForTesting();
    BRWCoreDataModel::setOpenFailureHandler([this](const StoreError &) { ++m_openFailures; });
    AlertService::clearRecorded();
}

void StoreTest::TearDown()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    BRWCoreDataModel::sharedInstance().resetForTesting();
    qputenv("HOME", m_savedHome);
    qputenv("XDG_DATA_HOME", m_savedDataHome);
}

std::shared_ptr<const StoreSchema> testSchema(int version)
{
    using T = StoreAttributeType;
    auto schema = std::make_shared<StoreSchema>();
    schema->version = version;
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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
