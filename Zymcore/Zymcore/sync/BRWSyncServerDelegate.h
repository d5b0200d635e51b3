// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Value.h"

#include <QString>

#include <functional>

// The coordinator of one side (listening or connecting) as the engine reports to it.
class BRWSyncServerDelegate
{
public:
    virtual ~BRWSyncServerDelegate() = default;
    // A progress text; finished is always 0, ofTasks is 1 except while items are pushed.
    virtual void serverStatusMessage(const QString &, int /*finished*/, int /*ofTasks*/) { }
    // Decides about the partner, now or later, and calls response exactly once.
    virtual void allowNewSyncPartner(const Value &, std::function<void(bool)> response) { response(true); }
    // The approval's deadline passed while the decision was still pending: the exchange ends
    // now, and a later answer is ignored.
    virtual void approvalTimedOut() { }
    virtual bool prepareForSync() { return true; }
    // The end of the last finished exchange with the partner, or the distant past.
    virtual Value dateLastSyncWithPartner(const Value &partnerInfo);
    // What each item was when the last finished exchange with the partner ended
    // (BRWSyncBaseline::recordOf), or null when none is kept.
    virtual Value itemsAtLastSyncWithPartner(const Value &) { return Value(); }
    // A side that goes by the merge rule's dates alone, as the handheld does: it guards none of its
    // own changes against the partner's result or delete list, and a recipe counts as changed by
    // its own date only. This program's sides guard them.
    virtual bool goesByDatesAlone() { return false; }
    // The exchange begins to go by the record of the last one: the coordinator notes that an
    // exchange with the partner is under way until it is told of its end (finalizeSyncWithPartner,
    // resetSyncDueToSyncErrorWithPartner), and answers whether the exchange before this one came
    // to that end. One that did not (this side killed, the last message lost) may have ended on
    // the partner's side, which then holds what this side's record does not know of.
    virtual bool exchangeBegins(const Value & /*partnerInfo*/) { return true; }
    // What an exchange this side merged gave the partner that the partner keeps only on the
    // exchange's last message, as far as no exchange since has checked it against the partner's
    // copies (BRWSyncBaseline::setUndelivered), or null; kept before the record of each saved
    // exchange (BRWSyncBaseline::undeliveredBy); false when one was kept and no longer reads as it
    // was kept, which leaves the record untrusted.
    virtual Value undeliveredToPartner(const Value &) { return Value(); }
    virtual void keepUndelivered(const Value & /*partnerInfo*/, const Value & /*undelivered*/) { }
    // Library items and groups the partner holds in this side's copy dated as it was offered, not
    // with this side's own date (BRWSyncBaseline::setPresented), or null; kept before the record
    // of each saved exchange (BRWSyncBaseline::Amendments::presentedBy).
    virtual Value presentedToPartner(const Value &) { return Value(); }
    virtual void keepPresented(const Value & /*partnerInfo*/, const Value & /*presented*/) { }
    // The exchange has been saved: the record of what each item now is, for the next exchange.
    virtual void keepItemsAtLastSync(const Value & /*partnerInfo*/, const Value & /*record*/) { }
    virtual void finalizeSyncWithPartner(const Value &partnerInfo) = 0;
    // This side kept the partner's whole result though its last message never came (the
    // engine's record of it is written): the exchange counts as ended, now, though it is not
    // told as one that completed.
    virtual void cutSyncKeptWithPartner(const Value & /*partnerInfo*/) { }
    virtual void resetSyncDueToSyncErrorWithPartner(const Value &partnerInfo) = 0;
};
