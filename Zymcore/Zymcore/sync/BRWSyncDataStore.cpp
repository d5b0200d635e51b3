// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncDataStore.h"

namespace
{

// A store whose index is quickly read: all of it at the first portion.
class WholeRecipeIndex : public BRWSyncDataStore::RecipeIndexReading
{
public:
    explicit WholeRecipeIndex(BRWSyncDataStore &store)
        : m_store(store)
    {
    }
    bool readSome(Value &index, qsizetype) override
    {
        if (m_read)
            return false;
        m_read = true;
        const Value whole = m_store.recipeIndex();
        for (const auto &[uuid, entry] : whole.map())
            index.set(uuid, entry);
        return false;
    }

private:
    BRWSyncDataStore &m_store;
    bool m_read = false;
};

} // namespace

std::unique_ptr<BRWSyncDataStore::RecipeIndexReading> BRWSyncDataStore::readRecipeIndex()
{
    return std::make_unique<WholeRecipeIndex>(*this);
}
