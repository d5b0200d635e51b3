// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calculations/BRWRecordKeys.h"
#include "kit/BRWDetailViewController.h"
#include "library-editors/BRWTypedEntry.h"
#include "platform/Value.h"

#include <functional>
#include <vector>

class BRWCachingModel;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

// The base of every item editor (the right pane of a library, inventory, supplier or order page).
// It keeps a working copy of one item of its library, follows the list's "ItemSelected", and
// commits field by field: each commit reads only the fields the user changed (never the rounded
// text the editor showed), writes those whose stored form differs and is one updateItem: (one
// "Edit Item" undo step and one save). It reloads its item on every store reload. With no item
// shown its fields are empty and disabled; when its page leaves, what is typed is stored first.
//
// A subclass is mostly a field table: it declares, in commit order, which widget shows which key,
// in which display form, and how typed text becomes the stored text (with an accepted range).
// The base does the showing (updateUI) and the committing (editMade) for every declared field, and
// owns one multi-line text view bound to textViewKey ("Description" unless the subclass says).
class BRWInsetViewController : public BRWDetailViewController
{
    Q_OBJECT
public:
    explicit BRWInsetViewController(BRWWindowController *windowController, QWidget *parent = nullptr);
    ~BRWInsetViewController() override;

    BRWCachingModel *modelClass() const { return m_modelClass; }
    // Given by the creator once the editor is made; until an item is shown the fields are empty and
    // take no typing.
    void setModelClass(BRWCachingModel *model);
    // The working copy of the shown item (null when nothing is shown); edits change it in place.
    Value item() const { return m_item; }
    QPlainTextEdit *descriptionTextView() const { return m_descriptionTextView; }
    void setTextViewKey(const QString &key) { m_textViewKey = key; }

    void setUpNotifications();
    void removeObservations() override;
    // Store reload: the shown item is read again (nothing is committed first).
    virtual void undoRedo();
    // "ItemSelected": commits the fields into the item shown, then shows the named item.
    virtual void viewItem(const Value &userInfo);
    void finaliseEdits();
    // True while an editor that is going away commits what its fields hold. The page around it
    // may be half torn down then, so the lists beside it refresh a moment later instead of at once.
    static bool isCommittingOnClose();
    virtual void updateUI();
    // Commits the field that sent it, or every field when there is no sender.
    virtual void editMade(QObject *sender);
    void textDidEndEditing();
    void valueChanged();
    void popUpWillOpen();

protected:
    // Turns typed text into stored text; a null value or an empty text when the text is refused.
    using Storage = BRWTypedEntry::Storage;
    using Display = std::function<QString(const Value &stored)>;

    QLineEdit *addTextField(const QString &label, const QString &key);
    // The item's name: an empty (or blank) name is refused and the previous one shown again.
    QLineEdit *addNameField(const QString &label, const QString &key);
    // A number field for a quantity read by its conversion, whose stored number must lie in the
    // quantity's range (both ends included).
    QLineEdit *addNumberField(const QString &label, const QString &key, const Display &display,
        const Storage &storage, BRWTypedQuantity::Range range);
    // A number field for a plain figure: its own words, its range, stored as "%f" text.
    QLineEdit *addFigureField(const QString &label, const QString &key, const Display &display,
        const BRWTypedQuantity::Figure &figure);
    QCheckBox *addCheckBox(const QString &label, const QString &key);
    // A pop-up showing the localized words, storing the English word at the chosen position.
    QComboBox *addPopUp(const QString &label, const QString &key, const QStringList &storedWords);
    // A pop-up with its own titles: entry n stores storedValues[n] (a word, or an item's "UUID").
    // A stored value not among them shows the first entry.
    QComboBox *addChoicePopUp(
        const QString &label, const QString &key, const QStringList &storedValues, const QStringList &titles);

    // Gives a choice pop-up new entries (a library's items that may have changed since).
    void setChoices(QComboBox *popUp, const QStringList &storedValues, const QStringList &titles);
    // Replaces the working copy (subclasses that load their item themselves).
    void setItem(const Value &item) { m_item = item; }
    QFormLayout *formLayout() const { return m_form; }
    QVBoxLayout *contentLayout() const { return m_content; }
    // Label of the text view; hidden when empty.
    void setTextViewLabel(const QString &label);
    // Commits the declared fields (all, or the sender only); answers whether any value changed.
    bool commitFields(QObject *sender);
    // Makes a pop-up's shown entries the localized forms of the stored words.
    static void fillPopUp(QComboBox *popUp, const QStringList &titles);
    // The "+" and minus buttons under a list of the item's rows (steps, lots, order items), left
    // aligned in a row of their own, each with the tool tip and accessible name that say what it does.
    QHBoxLayout *addRemoveButtonRow(QToolButton *&addButton, const QString &addDescription,
        QToolButton *&removeButton, const QString &removeDescription);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // finaliseEdits() from a destructor: each subclass that commits fields of its own calls it
    // first in its destructor, while all its controls are still there. Later calls do nothing.
    void finaliseEditsOnClose();
    // The editor is going away: it commits nothing more.
    bool isClosing() const { return m_closing; }

    // Whole minutes (the fraction dropped), or null when the text holds no number of minutes.
    static Value wholeMinutesStorage(const QString &typed);
    // Tells the user that a removal did not reach the store; the editor shows the stored item.
    static void reportRemovalFailed();
    // A name as typed, or null when it is blank.
    static Value nameStorage(const QString &typed);

private:
    struct Field {
        enum class Kind { Text, Number, Check, PopUp } kind;
        QString key;
        QWidget *widget;
        Display display;
        Storage storage;
        BRWTypedQuantity::Range range { 0, 0 };
        QStringList words {};
    };
    void addRow(const QString &label, QWidget *widget);
    void showField(const Field &field);
    void clearField(const Field &field);
    bool commitField(const Field &field, bool isSender);

    BRWCachingModel *m_modelClass = nullptr;
    Value m_item;
    QPlainTextEdit *m_descriptionTextView = nullptr;
    QString m_textViewKey = BRWRecordKeys::Description;
    QFormLayout *m_form = nullptr;
    QVBoxLayout *m_content = nullptr;
    class QLabel *m_textViewLabel = nullptr;
    std::vector<Field> m_fields;
    bool m_closing = false;
};
