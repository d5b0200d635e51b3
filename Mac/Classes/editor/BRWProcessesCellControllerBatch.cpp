// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWProcessesCellControllerBatch.h"

#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/BRWTemperatureValueTransformer.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "editor/BRWEditorFieldText.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace
{

// The first tag after the base class's 0 to 4. valueChanged() hands every smaller tag to the base
// class, so a field added there must move this number up.
constexpr int kActualTemperatureTag = 5;
// Where a fermentation can be kept, in degrees Celsius.

} // namespace

// The base constructor has already built its form, so these two rows land below it. The new field
// is not in the base class's list: field(5) is null, and the base updateCell() leaves it alone.
BRWProcessesCellControllerBatch::BRWProcessesCellControllerBatch(
    BRWWindowController *windowController, QWidget *parent)
    : BRWProcessesCellController(windowController, parent)
{
    m_actualMashEfficiency = new QLabel(this);
    m_actualMashEfficiency->setTextFormat(Qt::PlainText);
    m_actualTemperature = new QLineEdit(this);
    const auto label = [](const char *text) {
        return NSStringExtensions::stringByAppendingColon(Localized_String(QString::fromUtf8(text)));
    };
    formLayout()->addRow(label("Actual Mash Efficiency"), m_actualMashEfficiency);
    formLayout()->addRow(label("Actual Fermentation Temperature"), m_actualTemperature);
    BRWEditorFieldText::onTyped(m_actualTemperature, this, [this] { valueChanged(kActualTemperatureTag); });
}

void BRWProcessesCellControllerBatch::prepareCell()
{
    BRWProcessesCellController::prepareCell();
    setTitle(Localized_String(QStringLiteral("Processes")));
    // Held in a member because updateCell() shows it and valueChanged() writes to it; it is
    // fetched anew each time the cell is prepared.
    m_actuals = batchActuals();
}

void BRWProcessesCellControllerBatch::updateCell()
{
    BRWProcessesCellController::updateCell();
    // Shown from the stored text.
    m_actualMashEfficiency->setText(
        BRWPercentValueTransformer::convertForDisplay(m_actuals[BRWRecordKeys::ActualMashEfficiency]));
    // Keeps setText() from sending textChanged() while a stored value is shown.
    const QSignalBlocker blocker(m_actualTemperature);
    m_actualTemperature->setText(
        BRWTemperatureValueTransformer::convertForDisplay(m_actuals[BRWRecordKeys::FermentationTemperature]));
}

void BRWProcessesCellControllerBatch::valueChanged(int tag)
{
    // Tags 0 to 4 edit the batch's recipe; only tag 5 goes on to the measured values.
    if (tag < kActualTemperatureTag) {
        BRWProcessesCellController::valueChanged(tag);
        return;
    }
    if (tag != kActualTemperatureTag || !m_actuals.isDictionary() || !delegate())
        return;
    const std::optional<QString> stored = BRWEditorFieldText::storedNumber(
        m_actualTemperature->text(),
        [](const QString &typed) { return BRWTemperatureValueTransformer::convertForStorage(Value(typed)); },
        BRWTypedQuantity::kTemperature.minimum, BRWTypedQuantity::kTemperature.maximum);
    const QString &key = BRWRecordKeys::FermentationTemperature;
    // The base class's tag 2 uses the same key, but in the recipe. Here it is set in the actuals,
    // so the planned temperature stays as it is. An entry that changes nothing is replaced by the
    // stored text.
    if (BRWEditorFieldText::apply(m_actuals, key, stored, m_actualTemperature)
        == BRWEditorFieldText::Outcome::Changed)
        reportChange(key);
    else
        updateCell();
}
