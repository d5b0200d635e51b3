// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWActualStatsGravityEntryController.h"

#include "calculations/BRWBatchActualsView.h"
#include "calculations/BRWBeerCalculations.h"
#include "calculations/BRWGravityValueTransformer.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/BRWTypedNumber.h"
#include "calculations/BRWTypedQuantity.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWEditorFieldText.h"
#include "platform/NumberText.h"
#include "platform/UserDefaults.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace
{

// What a hydrometer or a refractometer conversion can give, and where wort and beer are sampled.
constexpr double kLowestGravity = BRWTypedQuantity::kGravity.minimum;
constexpr double kHighestGravity = BRWTypedQuantity::kGravity.maximum;
namespace Key = BRWRecordKeys;
// One calibration temperature serves all three readings of a batch, so changing it from one
// popover affects the others too.
const QString &kCalibration = Key::HydrometerCalibratedAt;

bool isRefractometerReading(const QString &typed)
{
    // Only the unit decides, in any case: "12 Brix" and "12 BRIX" are refractometer readings, a
    // bare "12" is not.
    return typed.toLower().contains(QLatin1String("brix"));
}

// Shared by the reading and calibration temperatures, so that both are converted and limited
// alike.
std::optional<QString> storedTemperature(const QString &typed)
{
    return BRWEditorFieldText::storedNumber(
        typed,
        [](const QString &text) { return BRWTemperatureValueTransformer::convertForStorage(Value(text)); },
        BRWTypedQuantity::kTemperature.minimum, BRWTypedQuantity::kTemperature.maximum);
}

} // namespace

BRWActualStatsGravityEntryController::BRWActualStatsGravityEntryController(
    BRWWindowController *windowController, QWidget *parent)
    : BRWViewController(windowController, parent)
{
    auto *form = new QFormLayout(this);
    const auto label = [](const char *text) {
        return NSStringExtensions::stringByAppendingColon(Localized_String(QString::fromUtf8(text)));
    };
    m_reading = new QLineEdit(this);
    m_readingTemperature = new QLineEdit(this);
    m_corrected = new QLineEdit(this);
    // Nothing here computes this field; updateUI() copies in whatever gravity the actuals hold.
    m_corrected->setReadOnly(true);
    m_calibration = new QLineEdit(this);
    m_note = new QLabel(this);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->hide();
    form->addRow(label("Reading"), m_reading);
    form->addRow(label("Reading Temperature"), m_readingTemperature);
    form->addRow(label("Corrected Gravity"), m_corrected);
    form->addRow(m_note);
    form->addRow(label("Hydrometer Calibrated At"), m_calibration);
    BRWEditorFieldText::onTyped(m_reading, this, [this] { gravityReadingChanged(); });
    BRWEditorFieldText::onTyped(m_readingTemperature, this, [this] { readingTemperatureChanged(); });
    BRWEditorFieldText::onTyped(m_calibration, this, [this] { calibrationTemperatureChanged(); });
}

// The order is fixed, as callers index by position: 0 the reading, 1 its temperature, 2 the
// corrected gravity, 3 the calibration. An unknown entry type gives an empty list, and callers
// stop unless there are four keys.
QStringList BRWActualStatsGravityEntryController::keyNames() const
{
    switch (m_entryType) {
    case PreBoilGravity:
        return { Key::PreBoilHydroReading, Key::PreBoilTemp, Key::PreBoilGrav, kCalibration };
    case OriginalGravity:
        return { Key::OGHydroReading, Key::OGTemp, Key::OG, kCalibration };
    case FinalGravity:
        return { Key::FGHydroReading, Key::FGTemp, Key::FG, kCalibration };
    default:
        return {};
    }
}

void BRWActualStatsGravityEntryController::updateUI()
{
    const QStringList keys = keyNames();
    if (keys.size() != 4)
        return;
    const std::pair<QLineEdit *, QString> shown[] {
        { m_reading, BRWGravityValueTransformer::convertForDisplay(m_actuals[keys[0]]) },
        { m_readingTemperature, BRWTemperatureValueTransformer::convertForDisplay(m_actuals[keys[1]]) },
        { m_corrected, BRWGravityValueTransformer::convertForDisplay(m_actuals[keys[2]]) },
        { m_calibration, BRWTemperatureValueTransformer::convertForDisplay(m_actuals[keys[3]]) },
    };
    for (const auto &[field, text] : shown) {
        // Refilling a field must not look like typing, which would send the shown text back
        // through the handlers.
        const QSignalBlocker blocker(field);
        field->setText(text);
    }
    m_note->setVisible(!m_noteText.isEmpty());
    m_note->setText(m_noteText);
}

// Prefers the measured OG and falls back on the recipe's expected one. With no measured OG and an
// expected 1.052 it returns 1.052 and sets the flag, which may be null when the caller has no use
// for it. The expected text may itself give nothing above 1.0, so callers test the result.
double BRWActualStatsGravityEntryController::ogForRefractometer(
    const Value &actuals, const QString &expectedOG, bool *expected)
{
    const double measured = BRWBatchActualsView(actuals).og_sg();
    const bool useExpected = !(measured > 1.0);
    if (expected)
        *expected = useExpected;
    return useExpected ? NumberText::toDouble(expectedOG) : measured;
}

void BRWActualStatsGravityEntryController::gravityReadingChanged()
{
    const QStringList keys = keyNames();
    if (keys.size() != 4 || !m_actuals.isDictionary())
        return;
    const QString typed = m_reading->text();
    std::optional<QString> stored;
    bool againstExpected = false;
    // Alcohol changes what a refractometer shows, so a Brix value taken after fermentation gives a
    // gravity only together with the original one. Brix typed for the two earlier gravities takes
    // the ordinary conversion below.
    if (m_entryType == FinalGravity && isRefractometerReading(typed)) {
        const double og = ogForRefractometer(m_actuals, m_expectedOG, &againstExpected);
        stored = BRWEditorFieldText::storedNumber(
            typed,
            [og](const QString &text) {
                const std::optional<double> brix = BRWTypedQuantity::value(text, BRWTypedQuantity::kBrix);
                // The empty string stands for no conversion, either because the Brix value was not
                // accepted or because there is no usable original gravity.
                if (!brix || !(og > 1.0))
                    return QString();
                return QString::asprintf("%.4f", BRWBeerCalculations::specificGravityGivenOG(og, *brix));
            },
            kLowestGravity, kHighestGravity);
        // Put back to four decimals, so that a result of 1.012 is stored as 1.0120, the form the
        // conversion itself gives.
        if (stored)
            stored = QString::asprintf("%.4f", NumberText::toDouble(*stored));
    } else {
        stored = BRWEditorFieldText::storedNumber(
            typed,
            [](const QString &text) { return BRWGravityValueTransformer::convertForStorage(Value(text)); },
            kLowestGravity, kHighestGravity);
    }
    // Cleared at each entry, so a note speaks only of the latest reading.
    m_noteText.clear();
    if (m_entryType == FinalGravity && isRefractometerReading(typed)) {
        // The note appears only when the missing original gravity is to blame. A Brix value
        // refused for itself, with an OG at hand, gets no note.
        if (!stored && !(ogForRefractometer(m_actuals, m_expectedOG, nullptr) > 1.0))
            m_noteText
                = Localized_String(QStringLiteral("A refractometer final gravity needs the original gravity: "
                                                  "enter the OG first."));
        else if (stored && againstExpected)
            m_noteText = Localized_String(
                QStringLiteral("Converted against the recipe's expected OG of %1, since no OG "
                               "has been measured yet."))
                             .arg(BRWGravityValueTransformer::convertForDisplay(Value(m_expectedOG)));
    }
    // Nothing is stored or reported for a refused reading; updateUI() puts the stored figure back
    // into the field and shows the note, if there is one.
    if (!stored) {
        BRWEditorFieldText::refuse(m_reading);
        updateUI();
        return;
    }
    m_actuals.set(keys[0], Value(*stored));
    // The temperature is made equal to the calibration, so that the hydrometer's temperature
    // correction has no difference to work on. It is set before the report, so whoever is told
    // sees reading and temperature together.
    if (isRefractometerReading(typed))
        m_actuals.set(keys[1], m_actuals[kCalibration]);
    report(keys[0]);
    // Runs after the report, so that a corrected gravity worked out in answer to it is shown.
    updateUI();
}

void BRWActualStatsGravityEntryController::readingTemperatureChanged()
{
    const QStringList keys = keyNames();
    if (keys.size() != 4 || !m_actuals.isDictionary())
        return;
    const std::optional<QString> stored = storedTemperature(m_readingTemperature->text());
    // Only a real change is reported. The field is refilled below in any case, which replaces
    // refused text or another spelling of the same value.
    if (BRWEditorFieldText::apply(m_actuals, keys[1], stored, m_readingTemperature)
        == BRWEditorFieldText::Outcome::Changed)
        report(keys[1]);
    updateUI();
}

void BRWActualStatsGravityEntryController::calibrationTemperatureChanged()
{
    if (keyNames().size() != 4 || !m_actuals.isDictionary())
        return;
    const std::optional<QString> stored = storedTemperature(m_calibration->text());
    if (BRWEditorFieldText::apply(m_actuals, kCalibration, stored, m_calibration)
        == BRWEditorFieldText::Outcome::Changed) {
        // Besides the batch's own entry, the new calibration is kept as a preference. Both are in
        // place before the report, so a recalculation it starts finds them agreeing.
        UserDefaults::standard().set(Key::HydrometerCalibrationTempDefault,
            Value(std::round(NumberText::toDouble(*stored) * 1e6) / 1e6)); // 15.56 kept as 15.56
        report(kCalibration);
    }
    updateUI();
}

void BRWActualStatsGravityEntryController::report(const QString &key)
{
    // With no delegate the change stays in the actuals, but nobody is told to recalculate or store
    // it.
    if (auto *delegate = m_delegate.get())
        delegate->valueChangedWithKey(key, this);
}
