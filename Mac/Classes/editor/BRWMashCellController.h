// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

class BRWMashGraphViewController;
class QComboBox;
class QListWidget;

// The cell of the recipe's mash schedule: a pop-up of the library's schedules (and the recipe's
// own when the library lacks it), the chosen schedule's steps and their temperature graph. The
// steps themselves are edited in the library's mash schedule editor, not here.
class BRWMashCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWMashCellController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWMashCellController() override;

    QComboBox *mashSchedulePopUp() const { return m_mashSchedulePopUp; }
    QListWidget *tableView() const { return m_tableView; }
    BRWMashGraphViewController *graphViewController() const { return m_graphViewController; }
    Value currentSchedule() const { return m_currentSchedule; }
    Value schedules() const { return m_schedules; }

    void prepareCell() override;
    // Shows the recipe's schedule again when it was changed by another row (a switch of profile).
    void updateCell() override;
    void selectionChanged();
    int numberOfRows() const;
    // The texts of a step row: the step type, "for N minutes", the temperature.
    QStringList rowTexts(int row) const;

private:
    void reloadTable();
    void showStoredSchedule();

    QComboBox *m_mashSchedulePopUp = nullptr;
    QListWidget *m_tableView = nullptr;
    BRWMashGraphViewController *m_graphViewController = nullptr;
    Value m_schedules;
    Value m_currentSchedule;
    // The "UUID" of the recipe's schedule when the list was built or a schedule chosen.
    QString m_shownScheduleUUID;
    int m_shownIndex = -1; // the menu entry that shows the recipe's schedule
};
