// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/StoreSchema.h"

#include <QString>

#include <functional>
#include <memory>

class BRWEntity;

// The entity model of the one persistent store: every entity the libraries and the recipe library
// keep, with its attributes (and the item dictionary key of each), its relationships and their
// delete rules, declared once in BRWEntityModel.cpp. The store's tables are made from it.
//
// Entity classes register themselves by name (BRW_REGISTER_ENTITY_CLASS in their .cpp), so the
// store makes objects of the right class; an entity without a registered class gets a plain
// BRWEntity, whose dictionary form follows the attribute keys declared here.
class BRWEntityModel
{
public:
    // The schema version this program writes (PRAGMA user_version of the store file).
    static constexpr int currentVersion = 4;

    static std::shared_ptr<const StoreSchema> schema();

    using Factory = std::function<std::shared_ptr<BRWEntity>()>;
    static bool registerEntityClass(const QString &entityName, Factory factory);
    static std::shared_ptr<BRWEntity> makeEntity(const QString &entityName);
};

#define BRW_REGISTER_ENTITY_CLASS(Class)                                                                     \
    static const bool Class##IsRegistered = BRWEntityModel::registerEntityClass(                             \
        QStringLiteral(#Class), [] { return std::make_shared<Class>(); });
