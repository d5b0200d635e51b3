// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWProcessesCellController.h"

class QLabel;

// A batch's processes: the process choices of the batch's own copy of the recipe, beside the mash
// efficiency the batch recalculation derives from the measured gravities and volumes (shown only)
// and the fermentation temperature actually kept (field tag 5, in the batch's "Actuals").
class BRWProcessesCellControllerBatch : public BRWProcessesCellController
{
    Q_OBJECT
public:
    explicit BRWProcessesCellControllerBatch(
        BRWWindowController *windowController, QWidget *parent = nullptr);

    Value actuals() const { return m_actuals; }

    void prepareCell() override;
    void updateCell() override;
    void valueChanged(int tag) override;

private:
    QLabel *m_actualMashEfficiency = nullptr;
    QLineEdit *m_actualTemperature = nullptr;
    Value m_actuals;
};
