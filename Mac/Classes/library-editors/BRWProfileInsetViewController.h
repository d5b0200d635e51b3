// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library-editors/BRWInsetViewController.h"
#include "store/BRWSummary.h"

class QPushButton;

// The equipment profile editor: name, six independent volumes, mash-tun thermal mass,
// water-to-grain ratio, efficiency, boil duration, the preferred recipe type, sparge method, mash
// schedule and waters, and a button that makes the shown profile the default for new recipes.
// Nothing is derived: every value is stored as the user gives it. The schedule and water pop-ups
// (placeholder first) are built again each time the profile is shown, so that a schedule or water
// that arrived later (sync, import) is offered and a reference to it is kept.
class BRWProfileInsetViewController : public BRWInsetViewController
{
    Q_OBJECT
public:
    explicit BRWProfileInsetViewController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWProfileInsetViewController() override;

    void updateUI() override;
    void makeDefault();

    QLineEdit *nameTextField = nullptr;
    QLineEdit *preboilTextField = nullptr;
    QLineEdit *postBoilTextField = nullptr;
    QLineEdit *transferredTextField = nullptr;
    QLineEdit *waterAddedTextField = nullptr;
    QLineEdit *pitchingTextField = nullptr;
    QLineEdit *finalTextField = nullptr;
    QLineEdit *mashTunTextField = nullptr;
    QLineEdit *ratioTextField = nullptr;
    QLineEdit *efficiencyTextField = nullptr;
    QLineEdit *boilDurationTextField = nullptr;
    QComboBox *recipeTypePopUp = nullptr;
    QComboBox *spargeMethodPopUp = nullptr;
    QComboBox *mashSchedulePopUp = nullptr;
    QComboBox *targetWaterPopUp = nullptr;
    QComboBox *baseWaterPopUp = nullptr;
    QPushButton *makeDefaultButton = nullptr;

private:
    void rebuildLibraryPopUps();

    std::vector<BRWSummary> m_mashSchedules;
    std::vector<BRWSummary> m_waters;
};
