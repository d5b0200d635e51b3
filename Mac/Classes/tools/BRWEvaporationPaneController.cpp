// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWEvaporationPaneController.h"

#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWVolumeValueTransformer.h"

// Works out the gravity left after a boil from three inputs. The constructor ties each key to its
// field and setter and observes the three inputs. A change to one of them rewrites the text fields
// and runs recalc, which stores gravityAfter. That result is not among the observed keys, so
// storing it does not call for another round.
BRWEvaporationPaneController::BRWEvaporationPaneController(QObject *parent)
    : BRWObservingPane(parent)
{
    using P = BRWEvaporationPaneController;
    addKey(QStringLiteral("volumeBefore"), &P::m_volumeBefore, &P::setVolumeBefore);
    addKey(QStringLiteral("volumeAfter"), &P::m_volumeAfter, &P::setVolumeAfter);
    addKey(QStringLiteral("gravityBefore"), &P::m_gravityBefore, &P::setGravityBefore);
    addKey(QStringLiteral("gravityAfter"), &P::m_gravityAfter, &P::setGravityAfter);
    addObservers(
        { QStringLiteral("volumeBefore"), QStringLiteral("volumeAfter"), QStringLiteral("gravityBefore") });
}

void BRWEvaporationPaneController::reset()
{
    setGravityBefore(1.0);
    setVolumeBefore(0);
    setVolumeAfter(0);
}

void BRWEvaporationPaneController::observeValueForKeyPath(const QString &)
{
    show<BRWVolumeValueTransformer>(volumeBeforeTextField, m_volumeBefore);
    show<BRWVolumeValueTransformer>(volumeAfterTextField, m_volumeAfter);
    show<BRWGravityValueTransformer>(gravityBeforeTextField, m_gravityBefore);
    recalc();
}

void BRWEvaporationPaneController::recalc()
{
    if (m_volumeAfter < 1.0 || m_volumeBefore < 1.0) {
        setGravityAfter(1.0);
        return;
    }
    // Points times volume stay constant: 20000 ml at 1.040 boiled down to 16000 ml gives 40 /
    // 16000 = 0.0025, then 20000 * 0.0025 / 1000 + 1 = 1.050.
    const double points = (m_gravityBefore - 1) * 1000 / m_volumeAfter;
    setGravityAfter(m_volumeBefore * points / 1000 + 1);
}
