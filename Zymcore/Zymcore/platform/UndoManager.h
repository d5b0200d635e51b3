// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

// Undo and redo in nested groups, with action names. An action registered while undoing goes to
// the redo stack, and one registered while redoing goes back to the undo stack, so a store that
// registers the inverse of each change gets redo for free. A registration outside any group forms
// a group of its own. After undo and redo the manager posts UndoManager::didUndoNotification or
// didRedoNotification (sender: the manager) through the default notification centre.
//
// An action may carry a discard callback: it runs when the action leaves the history without being
// performed (removeAllActions, a new change clearing the redo stack, the manager's destruction), so
// that resources kept alive for an undo can be released then and not before.
class UndoManager
{
public:
    using Action = std::function<void()>;

    static const QString didUndoNotification;
    static const QString didRedoNotification;
    static const QString didCloseGroupNotification;

    UndoManager() = default;
    ~UndoManager();
    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;

    void beginUndoGrouping();
    void endUndoGrouping();

    void registerUndo(Action undo, Action discard = {});
    void setActionName(const QString &name);

    bool canUndo() const;
    bool canRedo() const;
    QString undoActionName() const;
    QString redoActionName() const;
    void undo();
    void redo();

    void disableUndoRegistration() { ++m_disabled; }
    void enableUndoRegistration()
    {
        if (m_disabled > 0)
            --m_disabled;
    }
    bool isUndoRegistrationEnabled() const { return m_disabled == 0; }

    // The outermost group open now, by a number no other group of this manager has had; 0 while
    // none is open, while undoing or redoing, or with registration disabled.
    quint64 openGroup() const
    {
        return !m_open.empty() && m_state == State::Normal && m_disabled == 0 ? m_openGroup : 0;
    }

    void removeAllActions();
    // Only the tests call this: they count the steps an edit leaves (one edit, one step).
    int undoCount() const { return int(m_undoStack.size()); }

private:
    struct Entry {
        Action perform;
        Action discard;
    };
    struct Group {
        QString name;
        std::vector<Entry> entries;
    };
    enum class State { Normal, Undoing, Redoing };

    static void discardGroup(Group &group);
    static void discardStack(std::vector<Group> &stack);
    void run(std::vector<Group> &from, std::vector<Group> &to, State state);

    std::vector<Group> m_undoStack;
    std::vector<Group> m_redoStack;
    std::vector<Group> m_open;
    State m_state = State::Normal;
    int m_disabled = 0;
    quint64 m_groupsOpened = 0;
    quint64 m_openGroup = 0;
};
