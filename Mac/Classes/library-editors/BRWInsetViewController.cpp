// SPDX-License-Identifier: GPL-3.0-or-later
#include "library-editors/BRWInsetViewController.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/BRWTypedQuantity.h"

#include "calculations/BRWPercentValueTransformer.h"
#include "calculations/LocalizedNumbers.h"
#include "calculations/LocalizedString.h"
#include "calculations/NSStringExtensions.h"
#include "kit/PopUpButtons.h"
#include "kit/WindowAdditions.h"
#include "platform/AlertService.h"
#include "platform/NotificationCenter.h"
#include "platform/NumberText.h"
#include "store/BRWCachingModel.h"
#include "store/BRWCoreDataModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Key = BRWRecordKeys;

namespace
{
int g_committingOnClose = 0;
} // namespace

bool BRWInsetViewController::isCommittingOnClose()
{
    return g_committingOnClose > 0;
}

void BRWInsetViewController::finaliseEditsOnClose()
{
    if (m_closing)
        return;
    ++g_committingOnClose;
    finaliseEdits();
    --g_committingOnClose;
    m_closing = true;
    // The controls lose focus while the widget tree is destroyed; that must not reach editMade().
    for (QObject *control : findChildren<QObject *>())
        control->disconnect(this);
}

BRWInsetViewController::BRWInsetViewController(BRWWindowController *windowController, QWidget *parent)
    : BRWDetailViewController(windowController, parent)
{
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(16, 16, 16, 16);
    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_content->addLayout(m_form);
    m_textViewLabel = new QLabel(this);
    m_content->addWidget(m_textViewLabel);
    // The text takes the form's font, as the fields above it do.
    m_descriptionTextView = new QPlainTextEdit(this);
    m_descriptionTextView->installEventFilter(this);
    m_content->addWidget(m_descriptionTextView, 1);
    setTextViewLabel(Localized_String(QStringLiteral("Description")));
    qApp->installEventFilter(this);
    setUpNotifications();
}

BRWInsetViewController::~BRWInsetViewController()
{
    qApp->removeEventFilter(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    finaliseEditsOnClose();
    m_descriptionTextView->removeEventFilter(this);
}

void BRWInsetViewController::setModelClass(BRWCachingModel *model)
{
    m_modelClass = model;
    if (model && !m_closing)
        updateUI();
}

void BRWInsetViewController::setTextViewLabel(const QString &label)
{
    m_textViewLabel->setText(label);
    m_descriptionTextView->setAccessibleName(
        label.isEmpty() ? Localized_String(QStringLiteral("Description")) : label);
    m_textViewLabel->setVisible(!label.isEmpty());
}

void BRWInsetViewController::setUpNotifications()
{
    auto &center = NotificationCenter::defaultCenter();
    center.removeObserver(this);
    center.addObserver(this, QStringLiteral("ItemSelected"), nullptr,
        [this](const Notification &note) { viewItem(note.userInfo); });
    center.addObserver(
        this, CoreDataModelReloadNowNotification, nullptr, [this](const Notification &) { undoRedo(); });
}

void BRWInsetViewController::removeObservations()
{
    // The page is leaving: what is typed is stored now, while every control is still in place.
    finaliseEditsOnClose();
    qApp->removeEventFilter(this);
    NotificationCenter::defaultCenter().removeObserver(this);
    BRWDetailViewController::removeObservations();
}

void BRWInsetViewController::undoRedo()
{
    if (m_item.isNull() || !m_modelClass)
        return;
    m_item = m_modelClass->itemWithUUID(m_item[Key::UUID].toString());
    updateUI();
}

void BRWInsetViewController::viewItem(const Value &userInfo)
{
    const Value uuid = userInfo[Key::UUID];
    const QString text = uuid.isString() ? uuid.toString() : QString();
    if (!m_item.isNull() && uuid.isString() && m_item[Key::UUID].toString() == text)
        return;
    finaliseEdits();
    m_item = (uuid.isString() && m_modelClass) ? m_modelClass->itemWithUUID(text) : Value();
    updateUI();
}

void BRWInsetViewController::finaliseEdits()
{
    if (!m_item.isNull() && !m_closing) {
        textDidEndEditing();
        editMade(nullptr);
    }
}

void BRWInsetViewController::updateUI()
{
    // With no item shown the fields are empty and take no typing, which would be stored nowhere.
    const bool shown = !m_item.isNull();
    BRWTypedEntry::show(m_descriptionTextView, shown ? m_item[m_textViewKey].toString() : QString());
    m_descriptionTextView->setEnabled(shown);
    for (const Field &field : m_fields) {
        field.widget->setEnabled(shown);
        if (shown)
            showField(field);
        else
            clearField(field);
    }
}

void BRWInsetViewController::editMade(QObject *sender)
{
    if (m_closing || m_item.isNull())
        return;
    if (commitFields(sender))
        valueChanged();
    if (sender)
        updateUI();
}

void BRWInsetViewController::textDidEndEditing()
{
    if (m_item.isNull() || m_closing || !BRWTypedEntry::isEdited(m_descriptionTextView))
        return;
    const QString text = m_descriptionTextView->toPlainText();
    BRWTypedEntry::keep(m_descriptionTextView); // stored once, not again at the next commit
    if (!(m_item[m_textViewKey] == Value(text))) {
        m_item.set(m_textViewKey, text);
        valueChanged();
    }
}

void BRWInsetViewController::valueChanged()
{
    if (m_modelClass && !m_item.isNull())
        m_modelClass->updateItem(m_item);
}

void BRWInsetViewController::popUpWillOpen()
{
    finaliseEdits();
}

bool BRWInsetViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_descriptionTextView && event->type() == QEvent::FocusOut) {
        textDidEndEditing();
    } else if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        && qobject_cast<QComboBox *>(watched)) {
        // A pop-up menu is about to open anywhere: commit what is typed first.
        if (event->type() == QEvent::MouseButtonPress || static_cast<QComboBox *>(watched)->hasFocus())
            popUpWillOpen();
    }
    return BRWDetailViewController::eventFilter(watched, event);
}

void BRWInsetViewController::addRow(const QString &label, QWidget *widget)
{
    m_form->addRow(label.isEmpty() ? QString() : NSStringExtensions::stringByAppendingColon(label), widget);
}

QLineEdit *BRWInsetViewController::addTextField(const QString &label, const QString &key)
{
    auto *field = new QLineEdit(this);
    addRow(label, field);
    m_fields.push_back({ Field::Kind::Text, key, field, {}, {} });
    connect(field, &QLineEdit::editingFinished, this, [this, field] { editMade(field); });
    return field;
}

QLineEdit *BRWInsetViewController::addNameField(const QString &label, const QString &key)
{
    QLineEdit *field = addTextField(label, key);
    m_fields.back().storage = nameStorage;
    return field;
}

QLineEdit *BRWInsetViewController::addNumberField(const QString &label, const QString &key,
    const Display &display, const Storage &storage, BRWTypedQuantity::Range range)
{
    auto *field = new QLineEdit(this);
    addRow(label, field);
    m_fields.push_back({ Field::Kind::Number, key, field, display, storage, range });
    connect(field, &QLineEdit::editingFinished, this, [this, field] { editMade(field); });
    return field;
}

QLineEdit *BRWInsetViewController::addFigureField(
    const QString &label, const QString &key, const Display &display, const BRWTypedQuantity::Figure &figure)
{
    const Storage storage = [figure](const QString &typed) -> Value {
        const QString stored = BRWTypedQuantity::plain(typed, figure);
        return stored.isEmpty() ? Value() : Value(NumberText::fromFloat(NumberText::toFloat(stored)));
    };
    return addNumberField(label, key, display, storage, figure.range);
}

QCheckBox *BRWInsetViewController::addCheckBox(const QString &label, const QString &key)
{
    auto *box = new QCheckBox(label, this);
    addRow(QString(), box);
    m_fields.push_back({ Field::Kind::Check, key, box, {}, {} });
    connect(box, &QCheckBox::clicked, this, [this, box] { editMade(box); });
    return box;
}

QComboBox *BRWInsetViewController::addPopUp(
    const QString &label, const QString &key, const QStringList &storedWords)
{
    QStringList titles;
    for (const QString &word : storedWords)
        titles.append(Localized_String(word));
    return addChoicePopUp(label, key, storedWords, titles);
}

QComboBox *BRWInsetViewController::addChoicePopUp(
    const QString &label, const QString &key, const QStringList &storedValues, const QStringList &titles)
{
    QComboBox *popUp = PopUpButtons::make(this);
    fillPopUp(popUp, titles);
    addRow(label, popUp);
    Field field { Field::Kind::PopUp, key, popUp, {}, {} };
    field.words = storedValues;
    m_fields.push_back(field);
    connect(popUp, &QComboBox::activated, this, [this, popUp] { editMade(popUp); });
    return popUp;
}

void BRWInsetViewController::setChoices(
    QComboBox *popUp, const QStringList &storedValues, const QStringList &titles)
{
    for (Field &field : m_fields) {
        if (field.widget == popUp) {
            field.words = storedValues;
            fillPopUp(popUp, titles);
            BRWTypedEntry::show(popUp, -1);
        }
    }
}

QHBoxLayout *BRWInsetViewController::addRemoveButtonRow(QToolButton *&addButton,
    const QString &addDescription, QToolButton *&removeButton, const QString &removeDescription)
{
    addButton = new QToolButton(this);
    addButton->setText(QStringLiteral("+"));
    WindowAdditions::describe(addButton, addDescription);
    removeButton = new QToolButton(this);
    removeButton->setText(QStringLiteral("\u2212"));
    WindowAdditions::describe(removeButton, removeDescription);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch(1);
    return buttons;
}

void BRWInsetViewController::fillPopUp(QComboBox *popUp, const QStringList &titles)
{
    popUp->clear();
    // One by one, so that equal titles both stay and every index matches its stored value.
    for (const QString &title : titles)
        popUp->addItem(title);
}

void BRWInsetViewController::showField(const Field &field)
{
    const Value stored = m_item[field.key];
    switch (field.kind) {
    case Field::Kind::Text:
        BRWTypedEntry::show(static_cast<QLineEdit *>(field.widget), stored.toString());
        break;
    case Field::Kind::Number:
        BRWTypedEntry::show(static_cast<QLineEdit *>(field.widget), field.display(stored));
        break;
    case Field::Kind::Check:
        BRWTypedEntry::show(
            static_cast<QCheckBox *>(field.widget), NSStringExtensions::boolFromString(stored.toString()));
        break;
    case Field::Kind::PopUp: {
        const qsizetype index = field.words.lastIndexOf(stored.toString());
        BRWTypedEntry::show(static_cast<QComboBox *>(field.widget), index < 0 ? 0 : int(index));
        break;
    }
    }
}

void BRWInsetViewController::clearField(const Field &field)
{
    switch (field.kind) {
    case Field::Kind::Text:
    case Field::Kind::Number:
        BRWTypedEntry::show(static_cast<QLineEdit *>(field.widget), QString());
        break;
    case Field::Kind::Check:
        BRWTypedEntry::show(static_cast<QCheckBox *>(field.widget), false);
        break;
    case Field::Kind::PopUp:
        BRWTypedEntry::show(static_cast<QComboBox *>(field.widget), -1);
        break;
    }
}

bool BRWInsetViewController::commitField(const Field &field, bool isSender)
{
    // Only what the user changed is read back: the shown text is rounded and converted.
    std::optional<QString> text;
    switch (field.kind) {
    case Field::Kind::Text: {
        const std::optional<QString> typed = BRWTypedEntry::take(static_cast<QLineEdit *>(field.widget));
        if (!typed)
            return false;
        text = field.storage ? BRWTypedEntry::accepted(field.storage(*typed)) : *typed;
        if (!text)
            BRWTypedEntry::refuse();
        break;
    }
    case Field::Kind::Number: {
        const std::optional<QString> typed = BRWTypedEntry::take(static_cast<QLineEdit *>(field.widget));
        if (!typed)
            return false;
        text = BRWTypedEntry::quantity(*typed, field.storage, field.range);
        if (!text)
            BRWTypedEntry::refuse();
        break;
    }
    case Field::Kind::Check: {
        const auto *box = static_cast<QCheckBox *>(field.widget);
        if (!BRWTypedEntry::isEdited(box))
            return false;
        text = box->isChecked() ? QStringLiteral("1.0") : QStringLiteral("0.0");
        break;
    }
    case Field::Kind::PopUp: {
        // A pop-up is written when the user chose from it, not because it shows some entry: a
        // stored value missing from its list (an item that arrived later) stays as it is.
        const auto *popUp = static_cast<QComboBox *>(field.widget);
        const int index = popUp->currentIndex();
        if ((!isSender && !BRWTypedEntry::isEdited(popUp)) || index < 0 || index >= field.words.size())
            return false;
        text = field.words.at(index);
        break;
    }
    }
    if (!text || m_item[field.key] == Value(*text))
        return false;
    m_item.set(field.key, *text);
    return true;
}

bool BRWInsetViewController::commitFields(QObject *sender)
{
    if (m_item.isNull())
        return false;
    bool changed = false;
    for (const Field &field : m_fields) {
        if (sender && sender != field.widget)
            continue;
        changed = commitField(field, sender == field.widget) || changed;
    }
    return changed;
}

Value BRWInsetViewController::wholeMinutesStorage(const QString &typed)
{
    const std::optional<QString> minutes = BRWTypedQuantity::wholeMinutes(typed);
    return minutes ? Value(*minutes) : Value();
}

void BRWInsetViewController::reportRemovalFailed()
{
    AlertService::report(Localized_String(QStringLiteral("Not Removed")),
        Localized_String(QStringLiteral("The item was changed elsewhere, so nothing was removed. "
                                        "It is shown as it is stored now.")),
        { Localized_String(QStringLiteral("OK")) });
}

Value BRWInsetViewController::nameStorage(const QString &typed)
{
    return typed.trimmed().isEmpty() ? Value() : Value(typed);
}
