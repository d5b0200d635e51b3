// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UndoManager.h"

#include "platform/FreedMemory.h"
#include "platform/NotificationCenter.h"

const QString UndoManager::didUndoNotification = QStringLiteral("NSUndoManagerDidUndoChangeNotification");
const QString UndoManager::didRedoNotification = QStringLiteral("NSUndoManagerDidRedoChangeNotification");
const QString UndoManager::didCloseGroupNotification
    = QStringLiteral("NSUndoManagerDidCloseUndoGroupNotification");

UndoManager::~UndoManager()
{
    removeAllActions();
}

void UndoManager::discardGroup(Group &group)
{
    for (Entry &e : group.entries)
        if (e.discard)
            e.discard();
    group.entries.clear();
}

void UndoManager::discardStack(std::vector<Group> &stack)
{
    for (Group &g : stack)
        discardGroup(g);
    stack.clear();
}

void UndoManager::beginUndoGrouping()
{
    if (m_open.empty())
        m_openGroup = ++m_groupsOpened;
    m_open.push_back(Group {});
}

void UndoManager::endUndoGrouping()
{
    if (m_open.empty())
        return;
    Group group = std::move(m_open.back());
    m_open.pop_back();
    if (!m_open.empty()) {
        // A nested group folds into its parent; the innermost name wins only when the parent has none.
        Group &parent = m_open.back();
        if (parent.name.isEmpty())
            parent.name = group.name;
        for (Entry &e : group.entries)
            parent.entries.push_back(std::move(e));
        return;
    }
    if (group.entries.empty())
        return;
    std::vector<Group> &target = m_state == State::Undoing ? m_redoStack : m_undoStack;
    if (m_state == State::Normal)
        discardStack(m_redoStack);
    target.push_back(std::move(group));
    NotificationCenter::defaultCenter().post(didCloseGroupNotification, this);
}

void UndoManager::registerUndo(Action undo, Action discard)
{
    if (m_disabled > 0) {
        if (discard)
            discard();
        return;
    }
    const bool implicit = m_open.empty();
    if (implicit)
        beginUndoGrouping();
    m_open.back().entries.push_back(Entry { std::move(undo), std::move(discard) });
    if (implicit)
        endUndoGrouping();
}

void UndoManager::setActionName(const QString &name)
{
    if (!m_open.empty())
        m_open.back().name = name;
    else if (!m_undoStack.empty() && m_state == State::Normal)
        m_undoStack.back().name = name;
}

bool UndoManager::canUndo() const
{
    return !m_undoStack.empty();
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

QString UndoManager::undoActionName() const
{
    return m_undoStack.empty() ? QString() : m_undoStack.back().name;
}

QString UndoManager::redoActionName() const
{
    return m_redoStack.empty() ? QString() : m_redoStack.back().name;
}

void UndoManager::run(std::vector<Group> &from, std::vector<Group> &to, State state)
{
    Group group = std::move(from.back());
    from.pop_back();
    m_state = state;
    // The inverse actions registered while performing land in one group on the other stack.
    m_open.push_back(Group { group.name, {} });
    for (auto it = group.entries.rbegin(); it != group.entries.rend(); ++it)
        if (it->perform)
            it->perform();
    Group inverse = std::move(m_open.back());
    m_open.pop_back();
    inverse.name = group.name;
    if (!inverse.entries.empty())
        to.push_back(std::move(inverse));
    m_state = State::Normal;
}

void UndoManager::undo()
{
    while (!m_open.empty())
        endUndoGrouping();
    if (m_undoStack.empty())
        return;
    run(m_undoStack, m_redoStack, State::Undoing);
    NotificationCenter::defaultCenter().post(didUndoNotification, this);
}

void UndoManager::redo()
{
    if (m_redoStack.empty())
        return;
    run(m_redoStack, m_undoStack, State::Redoing);
    NotificationCenter::defaultCenter().post(didRedoNotification, this);
}

void UndoManager::removeAllActions()
{
    // The end of an import and the store's close drop tens of thousands of actions, each holding
    // the value it would put back: freeing them one by one held the main thread (and the quit) a
    // tenth of a second and more. Their discards run here; the actions themselves are freed aside.
    auto gone = std::make_shared<std::vector<Group>>();
    for (std::vector<Group> *groups : { &m_open, &m_undoStack, &m_redoStack }) {
        for (Group &g : *groups) {
            for (Entry &e : g.entries)
                if (e.discard)
                    e.discard();
            gone->push_back(std::move(g));
        }
        groups->clear();
    }
    FreedMemory::letGoOf(std::move(gone));
}
