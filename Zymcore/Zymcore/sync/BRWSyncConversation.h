// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which messages one side of one sync connection may receive next. The exchange runs in a fixed
// order, so a peer that skips a step, repeats one or speaks for the wrong side is caught before
// anything it sent is used. The merging side waits for the answer to each of its own messages;
// the answering side follows the merging side's choices (request a library or send it, push
// items, pull items, delete, groups) in their order. An abort (2000) is always accepted.
class BRWSyncConversation
{
public:
    enum class Role { Undecided, Merging, Answering };

    // This side opens the exchange (it sends 1000) and merges.
    void startAsMerging();
    // Whether a message with this tag may arrive now.
    bool accepts(int tag) const;
    // A message with this tag arrived and was accepted.
    void received(int tag);
    // This side sent a message with this tag.
    void sent(int tag);
    // Nothing more is accepted but an abort.
    void finish() { m_step = Step::Done; }

    Role role() const { return m_role; }

private:
    enum class Step {
        Opening, // answering: 1000 (or 1002)
        AwaitingReply, // merging: only the answer to the last message sent
        DeviceInfo, // answering: 1003
        Prepared, // answering: 1005
        IndexRequest, // answering: 1007
        Libraries, // answering: a library request or result, or the recipe index request
        MergedIndex, // answering: 1051
        Items, // answering: pushes, pulls, the delete list or the groups request
        GroupsRequest, // answering: 1053
        MergedGroups, // answering: 1055
        End, // answering: 1063
        Done,
    };
    bool acceptsLibraryStep(int tag) const;
    bool acceptsItemStep(int tag) const;

    Role m_role = Role::Undecided;
    Step m_step = Step::Opening;
    int m_expected = 0; // merging: the one tag that answers the last message
    int m_nextLibrary = 0; // answering: the lowest library still open
    bool m_libraryRequested = false; // answering: m_nextLibrary was requested and is being settled
    int m_itemPhase = 0; // answering: 0 pushes, 1 pulls, 2 after the delete list
};
