// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <functional>

// How a cache of what the store holds follows it: each save through its change set (the user info
// of CoreDataModelDidSaveNotification), and a reload of the whole store (not the one that follows
// an undo whose changes were just saved) by forgetting what it holds.
namespace BRWStoreFollowing
{
void follow(
    const void *observer, std::function<void(const Value &changes)> saved, std::function<void()> reloaded);
void stop(const void *observer);
} // namespace BRWStoreFollowing
