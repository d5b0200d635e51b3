// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/BRWItemEditorCellController.h"

class QComboBox;
class QLineEdit;

// The mash values that are not steps: the pH aimed at and the acid that reaches it (the recipe's),
// and for a batch the brew day's water-to-grain ratio, mash tun thermal mass, room temperature and
// sparge method (the batch's own). Menus show localized words; the records keep the English ones.
class BRWMashParametersCellController : public BRWItemEditorCellController
{
    Q_OBJECT
public:
    explicit BRWMashParametersCellController(
        BRWWindowController *windowController, QWidget *parent = nullptr);

    static const QStringList &acids();
    static const QStringList &spargeMethods();
    static const QString &noSparge();

    QComboBox *acidPopUp() const { return m_acidPopUp; }
    QComboBox *spargingMethodPopUp() const { return m_spargingMethodPopUp; }
    QLineEdit *phTextField() const { return m_phTextField; }
    QLineEdit *waterGrainRatioTextField() const { return m_waterGrainRatioTextField; }
    QLineEdit *mashTunThermalMassTextField() const { return m_mashTunThermalMassTextField; }
    QLineEdit *roomTemperatureTextField() const { return m_roomTemperatureTextField; }

    void prepareCell() override;
    void updateCell() override;
    void selectionChanged(QComboBox *sender);
    void changeValue(QLineEdit *sender);

private:
    void showBatchFields();

    QComboBox *m_acidPopUp = nullptr;
    QComboBox *m_spargingMethodPopUp = nullptr;
    QLineEdit *m_phTextField = nullptr;
    QLineEdit *m_waterGrainRatioTextField = nullptr;
    QLineEdit *m_mashTunThermalMassTextField = nullptr;
    QLineEdit *m_roomTemperatureTextField = nullptr;
    QList<QWidget *> m_batchRows;
};
