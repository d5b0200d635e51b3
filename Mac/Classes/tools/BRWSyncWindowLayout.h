// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QDialog;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The sync sheet's window layout: the peer table, the status line with its spinner, the help,
// log, Cancel and action buttons, and the help popover with its text. The controller wires the
// buttons; the titles here are the ones shown before the first change of state.
struct BRWSyncWindowLayout {
    explicit BRWSyncWindowLayout(QDialog *owner);

    QTableWidget *tableView = nullptr;
    QPushButton *actionButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *logButton = nullptr;
    QLabel *statusText = nullptr;
    QProgressBar *spinner = nullptr;
    QFrame *popover = nullptr;
};
