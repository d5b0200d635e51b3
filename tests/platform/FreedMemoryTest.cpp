// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreedMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

// When and where a structure let go of was freed.
struct Freeing {
    Clock::time_point at;
    std::thread::id thread;
};

// A structure whose freeing is told through `freed`.
std::shared_ptr<const void> watched(std::promise<Freeing> &freed)
{
    return std::shared_ptr<const int>(new int(7), [&freed](const int *held) {
        delete held;
        freed.set_value({ Clock::now(), std::this_thread::get_id() });
    });
}

} // namespace

// Leaving a page lets go of its list as the next page starts its work: the list is freed on
// another thread, and only once that work has had the machine for a while, in the order let go.
TEST(FreedMemory, WhatIsLetGoOfIsFreedLaterOnAnotherThreadInOrder)
{
    std::promise<Freeing> firstFreed;
    std::promise<Freeing> secondFreed;
    std::future<Freeing> first = firstFreed.get_future();
    std::future<Freeing> second = secondFreed.get_future();
    const Clock::time_point letGo = Clock::now();
    FreedMemory::letGoOf(watched(firstFreed));
    FreedMemory::letGoOf(watched(secondFreed));
    FreedMemory::giveBack(); // a trim asked for meanwhile does not free them sooner
    FreedMemory::letGoOf(nullptr); // nothing to let go of

    ASSERT_EQ(first.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const Freeing a = first.get();
    const Freeing b = second.get();
    EXPECT_GE(a.at - letGo, FreedMemory::LetGoAfter);
    EXPECT_LE(a.at, b.at);
    EXPECT_NE(a.thread, std::this_thread::get_id());
}
