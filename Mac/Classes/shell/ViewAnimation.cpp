// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ViewAnimation.h"

#include <QCoreApplication>
#include <QParallelAnimationGroup>
#include <QVariantAnimation>

namespace ViewAnimation
{

void animateWithDuration(int milliseconds, const std::function<void(QParallelAnimationGroup &)> &animations,
    const std::function<void()> &completion)
{
    auto *group = new QParallelAnimationGroup(QCoreApplication::instance());
    if (animations)
        animations(*group);
    for (int i = 0; i < group->animationCount(); ++i)
        if (auto *animation = qobject_cast<QVariantAnimation *>(group->animationAt(i)))
            animation->setDuration(milliseconds);
    if (completion)
        QObject::connect(group, &QAbstractAnimation::finished, group, completion);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace ViewAnimation
