// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/BRWSyncWindowLayout.h"

#include "calculations/LocalizedString.h"
#include "tools/BRWSyncPeerRows.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
QString t(const char *key)
{
    return Localized_String(QString::fromLatin1(key));
}
} // namespace

BRWSyncWindowLayout::BRWSyncWindowLayout(QDialog *owner)
{
    owner->setWindowTitle(t("Sync"));
    owner->setObjectName(QStringLiteral("BRWSyncWindow"));
    owner->resize(460, 360);
    auto *column = new QVBoxLayout(owner);
    auto *intro
        = new QLabel(t("Choose a device to sync with and click Start Sync, or start the sync on the other "
                       "device while this window is open."));
    intro->setWordWrap(true);
    column->addWidget(intro);

    tableView = BRWSyncPeerRows::makeTable();
    column->addWidget(tableView, 1);

    auto *statusRow = new QHBoxLayout;
    spinner = new QProgressBar;
    spinner->setRange(0, 0); // busy, without a measure
    spinner->setTextVisible(false);
    spinner->setFixedWidth(60);
    spinner->setVisible(false);
    statusText = new QLabel;
    statusText->setTextFormat(Qt::PlainText);
    statusText->setWordWrap(true); // what to do when sync is not available takes a second line
    statusRow->addWidget(spinner);
    statusRow->addWidget(statusText, 1);
    column->addLayout(statusRow);

    auto *buttons = new QHBoxLayout;
    helpButton = new QPushButton(QStringLiteral("?"));
    helpButton->setFixedWidth(32);
    helpButton->setToolTip(t("Help"));
    logButton = new QPushButton(t("Show Log"));
    cancelButton = new QPushButton(t("Cancel"));
    actionButton = new QPushButton(t("Start Sync"));
    actionButton->setDefault(true);
    buttons->addWidget(helpButton);
    buttons->addWidget(logButton);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    buttons->addWidget(actionButton);
    column->addLayout(buttons);

    popover = new QFrame(owner, Qt::Popup);
    popover->setFrameShape(QFrame::StyledPanel);
    auto *popoverColumn = new QVBoxLayout(popover);
    auto *help = new QLabel(
        t("Sync brings this computer's libraries, recipes, batches, pictures and groups together with Zymora "
          "Pocket or another copy of Zymora on the same network.\n\n"
          "Open this window on both devices, choose the other device in the list and click Start Sync. A "
          "device "
          "that syncs with this computer for the first time has to be allowed here.\n\n"
          "Sync is meant for a trusted home network: devices are told apart by the names they give "
          "themselves."));
    help->setWordWrap(true);
    help->setFixedWidth(320);
    popoverColumn->addWidget(help);
}
