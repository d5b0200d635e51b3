// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QParallelAnimationGroup;

// Runs a group of view animations together over one duration, with an optional completion.
namespace ViewAnimation
{

// The animations function adds its animations to the group; each runs for the duration given.
void animateWithDuration(int milliseconds, const std::function<void(QParallelAnimationGroup &)> &animations,
    const std::function<void()> &completion = {});

} // namespace ViewAnimation
