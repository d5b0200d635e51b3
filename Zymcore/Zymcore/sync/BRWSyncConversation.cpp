// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncConversation.h"

#include "sync/BRWSyncDataStore.h"
#include "sync/SyncVocabulary.h"

namespace
{
constexpr int kLibraryTags = 4 * BRWSyncDataStore::kLibraryCount;

bool isLibraryTag(int tag)
{
    return tag >= BRWSyncTagFirstLibraryRequest && tag < BRWSyncTagFirstLibraryRequest + kLibraryTags;
}
int libraryOf(int tag)
{
    return (tag - BRWSyncTagFirstLibraryRequest) / 4;
}
int stepOf(int tag)
{
    return (tag - BRWSyncTagFirstLibraryRequest) % 4;
}
} // namespace

void BRWSyncConversation::startAsMerging()
{
    m_role = Role::Merging;
    m_step = Step::AwaitingReply;
    m_expected = 0;
}

bool BRWSyncConversation::accepts(int tag) const
{
    if (tag == BRWSyncTagAbort)
        return true;
    switch (m_step) {
    case Step::Opening:
        return m_role == Role::Undecided && (tag == BRWSyncTagOpen || tag == BRWSyncTagInfoRequest);
    case Step::AwaitingReply:
        return m_expected != 0 && tag == m_expected;
    case Step::DeviceInfo:
        return tag == BRWSyncTagConnectingInfo;
    case Step::Prepared:
        return tag == BRWSyncTagPrepared;
    case Step::IndexRequest:
        return tag == BRWSyncTagIndexRequest;
    case Step::Libraries:
        return acceptsLibraryStep(tag);
    case Step::MergedIndex:
        return tag == BRWSyncTagMergedRecipeIndex;
    case Step::Items:
        return acceptsItemStep(tag);
    case Step::GroupsRequest:
        return tag == BRWSyncTagGroupsRequest;
    case Step::MergedGroups:
        return tag == BRWSyncTagMergedGroups;
    case Step::End:
        return tag == BRWSyncTagEnd;
    case Step::Done:
        return false;
    }
    return false;
}

bool BRWSyncConversation::acceptsLibraryStep(int tag) const
{
    if (tag == BRWSyncTagRecipeIndexRequest)
        return true; // after the last library, answered or taken over without answer
    if (!isLibraryTag(tag))
        return false;
    const int k = libraryOf(tag);
    switch (stepOf(tag)) {
    // A request for a later library skips the ones between (the merging side took them over
    // without answering); the library being settled can only get its result.
    case 0:
        return m_libraryRequested ? k > m_nextLibrary : k >= m_nextLibrary;
    case 2:
        return k >= m_nextLibrary;
    default:
        return false; // the library and its acknowledgement are this side's own messages
    }
}

bool BRWSyncConversation::acceptsItemStep(int tag) const
{
    switch (tag) {
    case BRWSyncTagPushedItem:
        return m_itemPhase == 0;
    case BRWSyncTagPullRequest:
        return m_itemPhase <= 1;
    case BRWSyncTagDeleteList:
        return m_itemPhase <= 1;
    case BRWSyncTagGroupsRequest:
        return true;
    default:
        return false;
    }
}

void BRWSyncConversation::received(int tag)
{
    if (tag == BRWSyncTagAbort) {
        finish();
        return;
    }
    if (m_role == Role::Merging) {
        m_expected = 0; // the next one follows from what this side sends
        return;
    }
    switch (tag) {
    case BRWSyncTagOpen:
        m_role = Role::Answering;
        m_step = Step::DeviceInfo;
        return;
    case BRWSyncTagInfoRequest:
        // Only a handheld opens this way; nothing of the exchange follows it here.
        m_role = Role::Answering;
        m_step = Step::Done;
        return;
    case BRWSyncTagConnectingInfo:
        m_step = Step::Prepared;
        return; // 1004 follows approval
    case BRWSyncTagPrepared:
        m_step = Step::IndexRequest;
        return;
    case BRWSyncTagIndexRequest:
        m_step = Step::Libraries;
        m_nextLibrary = 0;
        m_libraryRequested = false;
        return;
    case BRWSyncTagRecipeIndexRequest:
        m_step = Step::MergedIndex;
        return;
    case BRWSyncTagMergedRecipeIndex:
        m_step = Step::Items;
        m_itemPhase = 0;
        return;
    case BRWSyncTagPushedItem:
        return;
    case BRWSyncTagPullRequest:
        m_itemPhase = 1;
        return;
    case BRWSyncTagDeleteList:
        m_itemPhase = 2;
        return;
    case BRWSyncTagGroupsRequest:
        m_step = Step::MergedGroups;
        return;
    case BRWSyncTagMergedGroups:
        m_step = Step::End;
        return;
    case BRWSyncTagEnd:
        m_step = Step::Done;
        return;
    default:
        break;
    }
    if (isLibraryTag(tag)) {
        const int k = libraryOf(tag);
        if (stepOf(tag) == 0) {
            m_nextLibrary = k;
            m_libraryRequested = true;
        } else {
            m_nextLibrary = k + 1;
            m_libraryRequested = false;
        }
    }
}

void BRWSyncConversation::sent(int tag)
{
    if (tag == BRWSyncTagAbort) {
        finish();
        return;
    }
    if (m_role != Role::Merging || m_step != Step::AwaitingReply)
        return;
    // Every message of the merging side is answered by the next tag, except its last.
    m_expected = tag == BRWSyncTagEnd ? 0 : tag + 1;
    if (tag == BRWSyncTagEnd)
        m_step = Step::Done;
}
