// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AlertDetails.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTextEdit>

void AlertDetails::giveWhenAsked(QMessageBox *box, const QString &details)
{
    if (details.isEmpty())
        return;
    const QString first = details.section(QLatin1Char('\n'), 0, 0);
    box->setDetailedText(first.isEmpty() ? QStringLiteral("\u2026") : first);
    // The details button is the one the box adds of its own; the alert's buttons accept or reject.
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) != QMessageBox::ActionRole)
            continue;
        QObject::connect(button, &QAbstractButton::clicked, box, [box, held = details]() mutable {
            if (held.isNull())
                return;
            // The details' own text view: the box's other texts are labels.
            if (auto *shown = box->findChild<QTextEdit *>())
                shown->setPlainText(held);
            held = QString();
        });
    }
}
