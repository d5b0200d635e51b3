// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/BRWTitleCellController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/LocalizedString.h"
#include "editor/BRWEditorFieldText.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

BRWTitleCellController::BRWTitleCellController(BRWWindowController *windowController, QWidget *parent)
    : BRWItemEditorCellController(windowController, parent)
{
    m_titleTextField = new QLineEdit(this);
    contentLayout()->addWidget(m_titleTextField);
    BRWEditorFieldText::onTyped(m_titleTextField, this, [this] { valueChanged(); });
}

QString BRWTitleCellController::titleKey() const
{
    return isBatch() ? BRWRecordKeys::BatchTitle : BRWRecordKeys::RecipeTitle;
}

void BRWTitleCellController::prepareCell()
{
    BRWItemEditorCellController::prepareCell();
    setTitle(Localized_String(QStringLiteral("Title")));
    updateCell();
}

void BRWTitleCellController::updateCell()
{
    const QString shown = item()[titleKey()].toString();
    if (m_titleTextField->text() == shown)
        return;
    const QSignalBlocker blocker(m_titleTextField);
    m_titleTextField->setText(shown);
}

void BRWTitleCellController::valueChanged()
{
    if (!delegate() || !item().isDictionary())
        return;
    const QString typed = m_titleTextField->text();
    if (typed == item()[titleKey()].toString())
        return;
    if (typed.trimmed().isEmpty()) {
        BRWEditorFieldText::refuse(m_titleTextField);
        updateCell();
        return;
    }
    item().set(titleKey(), Value(typed));
    reportChange(titleKey());
}
