// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StoreTestSupport.h"

#include "platform/StoreContext.h"

#include <memory>
#include <optional>
#include <vector>

// The store engine's tests share one schema and one file: StoreContextTest.cpp (objects, fetches,
// saves, undo, scans) and StoreFileTest.cpp (the file: migration, refusal, the log, other programs).
class StoreContextTest : public StoreTest
{
protected:
    QString path() const { return home() + QStringLiteral("/engine.sqlite"); }

    std::unique_ptr<StoreContext> open(
        StoreDatabase::Mode mode = StoreDatabase::Mode::ReadWrite, int version = 1)
    {
        auto context = std::make_unique<StoreContext>(testSchema(version));
        StoreError error;
        EXPECT_TRUE(context->open(path(), mode, &error)) << error.description.toStdString();
        return context;
    }

    static StoreObject *insertParent(StoreContext &context, const QString &uuid, const QString &name)
    {
        StoreObject *parent = context.insertObject(QStringLiteral("Parent"));
        parent->setValue(QStringLiteral("uuid"), uuid);
        parent->setValue(QStringLiteral("name"), name);
        return parent;
    }

    static QStringList names(const std::optional<std::vector<StoreObject *>> &objects)
    {
        QStringList result;
        for (StoreObject *o : objects.value_or(std::vector<StoreObject *>()))
            result << o->stringValue(QStringLiteral("name"));
        return result;
    }
};
