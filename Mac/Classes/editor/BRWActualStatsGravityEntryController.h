// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kit/BRWDelegatePointer.h"
#include "kit/BRWPopoverViewControllerDelegate.h"
#include "kit/BRWViewController.h"
#include "platform/Value.h"

class QLabel;
class QLineEdit;

// One gravity measurement of a batch (pre-boil, original or final gravity): the instrument's
// reading, the sample's temperature and the hydrometer's calibration temperature go into the
// batch's "Actuals"; the batch recalculation derives the corrected gravity, which is shown. A
// reading ending in "brix" is a refractometer's: it needs no temperature correction, and for the
// final gravity it is converted with the alcohol correction against the measured OG, or against
// the recipe's expected OG (said beside the figure) while no OG above 1.000 was measured.
class BRWActualStatsGravityEntryController : public BRWViewController
{
    Q_OBJECT
public:
    enum EntryType { PreBoilGravity = 0, OriginalGravity = 1, FinalGravity = 2 };

    explicit BRWActualStatsGravityEntryController(
        BRWWindowController *windowController, QWidget *parent = nullptr);

    Value representedObject() const { return m_actuals; }
    void setRepresentedObject(const Value &actuals) { m_actuals = actuals; }
    void setEntryType(int type) { m_entryType = type; }
    BRWPopoverViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(BRWPopoverViewControllerDelegate *delegate) { m_delegate = delegate; }
    // The recipe's OG ("%f" text), used for a refractometer final gravity until an OG is measured.
    void setExpectedOG(const QString &og) { m_expectedOG = og; }

    QLineEdit *gravityReadingTextField() const { return m_reading; }
    QLineEdit *readingTemperatureTextField() const { return m_readingTemperature; }
    QLineEdit *correctedGravityTextField() const { return m_corrected; }
    QLineEdit *calibrationTemperatureTextField() const { return m_calibration; }
    QLabel *noteLabel() const { return m_note; }

    // Reading, reading temperature, corrected gravity and calibration temperature keys; empty for
    // an unknown entry type.
    QStringList keyNames() const;
    void updateUI();
    void gravityReadingChanged();
    void readingTemperatureChanged();
    void calibrationTemperatureChanged();

    // The OG a refractometer final gravity is converted against: the measured one when above
    // 1.000, else the expected one. `expected` tells which.
    static double ogForRefractometer(const Value &actuals, const QString &expectedOG, bool *expected);

private:
    void report(const QString &key);

    Value m_actuals;
    int m_entryType = PreBoilGravity;
    BRWDelegatePointer<BRWPopoverViewControllerDelegate> m_delegate;
    QString m_expectedOG;
    QString m_noteText;
    QLineEdit *m_reading = nullptr;
    QLineEdit *m_readingTemperature = nullptr;
    QLineEdit *m_corrected = nullptr;
    QLineEdit *m_calibration = nullptr;
    QLabel *m_note = nullptr;
};
