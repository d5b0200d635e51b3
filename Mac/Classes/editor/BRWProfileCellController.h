// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

class QComboBox;

// The cell in which the brewer picks the recipe's equipment profile. Picking another profile
// copies its volumes, efficiency, boil time, mash type, schedule and waters into the recipe and
// then rescales the recipe to keep its character on the new equipment: the grist keeps the
// original gravity, the other ingredients and the salts follow the batch volume, and the hops
// keep the bitterness. A recipe whose profile is its own (no "UUID") has it offered first.
class BRWProfileCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWProfileCellController(BRWWindowController *windowController, QWidget *parent = nullptr);

    QComboBox *profilePopUp() const { return m_profilePopUp; }
    Value profilesList() const { return m_profilesList; }

    void prepareCell() override;
    void updateCell() override;
    void preparePopUp();
    void selectionChanged();
    // Multiplies the amounts of the additions under the key that were not yet taken from stock.
    void scaleIngredients(const QString &key, double multiplier);

    // The salt weights that follow the batch volume, in the order they are scaled.
    static const QStringList &saltWeightKeys();

private:
    QComboBox *m_profilePopUp = nullptr;
    Value m_profilesList;
};
