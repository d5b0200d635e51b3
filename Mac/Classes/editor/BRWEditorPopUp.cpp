// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWEditorPopUp.h"

#include "calculations/LocalizedString.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace BRWEditorPopUp
{

// Signals are held back so that showing the stored word does not look like a choice by the user to
// whoever listens to the menu.
void select(QComboBox *popUp, const QStringList &stored, const QString &chosen)
{
    const QSignalBlocker blocker(popUp);
    const int index = int(stored.indexOf(chosen));
    popUp->setCurrentIndex(index < 0 ? 0 : index);
}

// The two lists are tied only by index, so titles must have the same length and order as stored.
void fill(QComboBox *popUp, const QStringList &stored, const QStringList &titles, const QString &chosen)
{
    {
        // Both clear() and the first addItem() change the current index, which would otherwise be
        // signalled.
        const QSignalBlocker blocker(popUp);
        popUp->clear();
        for (const QString &title : titles)
            popUp->addItem(Localized_String(title));
    }
    select(popUp, stored, chosen);
}

void fill(QComboBox *popUp, const QStringList &stored, const QString &chosen)
{
    fill(popUp, stored, stored, chosen);
}

} // namespace BRWEditorPopUp
