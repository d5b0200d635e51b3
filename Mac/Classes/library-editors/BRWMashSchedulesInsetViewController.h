// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInsetViewController.h"

#include <QStringList>

class QFrame;
class QListWidget;
class QToolButton;

// The mash schedule editor: the schedule's name, the table of its steps, the type, duration and
// temperature of the selected step, and the place of the schedule's temperature graph. It adds a
// step at the end and removes the selected steps. It loads and reloads its item itself (instead
// of the base) so that a step stays selected across reloads; the first step may only be a rest.
class BRWMashSchedulesInsetViewController : public BRWInsetViewController
{
    Q_OBJECT
public:
    explicit BRWMashSchedulesInsetViewController(
        BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWMashSchedulesInsetViewController() override;

    void viewItem(const Value &userInfo) override;
    void undoRedo() override;
    void updateUI() override;
    void editMade(QObject *sender) override;
    void loadStepPopup();
    // 0 adds a step at the end, 1 removes the selected steps.
    void segmentedControlClicked(int segment);
    void tableViewSelectionDidChange();

    QListWidget *tableView() const { return m_tableView; }
    QToolButton *segmentButton(int segment) const;
    QStringList canonicalSteps() const { return m_canonicalSteps; }
    // Selects exactly these rows, the last one being the row last selected.
    void selectRows(const QList<int> &rows);
    QList<int> selectedRows() const;

    QLineEdit *nameTextField = nullptr;
    QComboBox *stepTypePopUp = nullptr;
    QLineEdit *durationTextField = nullptr;
    QLineEdit *temperatureTextField = nullptr;
    // Where the schedule's temperature graph goes.
    QFrame *graphArea = nullptr;

private:
    void reloadTable();
    QWidget *viewForRow(int row) const;
    void refreshSelectedCells();
    void addStep();
    void removeSelectedSteps();
    Value steps() const;
    int lastSelectedRow() const;

    QListWidget *m_tableView = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    QStringList m_localizedSteps;
    QStringList m_canonicalSteps;
};
