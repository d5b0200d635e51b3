// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"

#include <QString>
#include <QStringList>

class BRWSyncDataStore;

// What each item was at the end of the last finished exchange with one partner: its modification
// date as exchanged, by kind and identity. "Changed since the last exchange" is told by this
// record, on the one clock that stamped the item, and never by setting an item's date against the
// time of day at which the exchange ended: the items of a handheld carry the handheld's clock,
// and one that runs ahead would have its own additions taken for edits made here (and an item
// added here just after an exchange taken for an old one by the handheld's reckoning).
//
// The record is kept with the partner's record (BRWSyncPartners), in a file of its own. Without
// one (a first exchange, or the first after an update from a version that kept none) an item
// counts as changed when its date is later than the last exchange's end, as it always did.
class BRWSyncBaseline
{
public:
    // The kinds of items besides the libraries, which go by their index keys.
    static const QString Groups; // "Groups"
    static const QString Recipes; // "Recipes"
    static const QString Batches; // "Batches"
    static const QString Pictures; // "Pictures": a picture's identity, dated by its recipe or batch

    // No record: dates are compared with lastSync (the distant past for a first exchange).
    BRWSyncBaseline(const Value &lastSync = Value()); // NOLINT: a date stands for a record-less baseline
    BRWSyncBaseline(const Value &record, const Value &lastSync);

    // The record of the store as it is now, at the end of a finished exchange, its recipes,
    // batches and pictures as the store's recipeIndex lists them.
    static Value recordOf(BRWSyncDataStore &store, const Value &recipeIndex);
    // Adds the recipes of a recipe index, with their batches and pictures, to such a record.
    static void addRecipes(Value &record, const Value &recipeIndex);

    bool hasRecord() const { return m_record.isDictionary(); }
    // Whether the exchange that wrote the record ended on this side as well as it began: only then
    // does the record know what the partner lacks (an exchange cut off at its last message may
    // have ended on the partner's side, which then holds what the record says it lacks).
    bool knowsWhatPartnerHolds() const { return hasRecord() && m_lastExchangeEnded && !m_offersUnchecked; }
    void setLastExchangeEnded(bool ended) { m_lastExchangeEnded = ended; }
    // This side takes what the partner's result and delete list say, by the merge rule alone
    // (BRWSyncServerDelegate::goesByDatesAlone).
    bool guardsOwnChanges() const { return m_guardsOwnChanges; }
    void setGuardsOwnChanges(bool guards) { m_guardsOwnChanges = guards; }
    // That exchange ended on this side, whatever the partner kept of what it was given.
    bool lastExchangeEndedHere() const { return hasRecord() && m_lastExchangeEnded; }
    // This side offers its copies before the partner's copies tell what it kept of what it was
    // given (setUndelivered): the record does not know what the partner holds.
    void setOffersUnchecked() { m_offersUnchecked = true; }
    // No exchange with the partner has finished yet: every item of either side counts as made
    // since, whatever its date, so that a first exchange deletes nothing.
    bool firstExchange() const;
    const Value &lastSync() const { return m_lastSync; }
    const Value &record() const { return m_record; }

    // What an exchange this side merged gave the partner that it lacked or held older, or had it
    // delete, not yet checked against the partner's copies: kind -> identity -> "Sent" (the date
    // sent, absent for a deletion) and "Held" (the date of the partner's copy before, absent when
    // it had none); null when nothing. The
    // partner keeps the result only on the exchange's last message, which may never have arrived,
    // while this side's record says the partner holds all it was sent. Ignored without a record.
    void setUndelivered(const Value &undelivered);
    bool hasUndelivered() const { return m_undelivered.isDictionary(); }
    // The item is on that list, not yet checked, and the partner held an older copy of it
    // before: it may hold that one still.
    bool mayHoldOlder(const QString &kind, const QString &uuid) const
    {
        return m_undelivered[kind][uuid]["Held"].isDate();
    }
    // That older copy's date; null when none.
    Value heldBefore(const QString &kind, const QString &uuid) const
    {
        return m_undelivered[kind][uuid]["Held"];
    }
    // The date of the copy given, of an item on that list; or null.
    Value undeliveredSent(const QString &kind, const QString &uuid) const
    {
        return m_undelivered[kind][uuid]["Sent"];
    }
    // The later of the copy given and the one held before, of an item on that list; or null.
    Value latestUndelivered(const QString &kind, const QString &uuid) const;
    // What the partner's copies tell of the exchange that wrote the list. The partner keeps all
    // of an exchange or none of it, so one copy tells for every entry: the very copy sent (seen
    // among the partner's own copies) says the exchange reached it, the copy it held before says
    // it did not. Where no copy tells (the partner lacks every item it was given, or changed
    // each), nothing does.
    enum class Delivery { Unknown, Delivered, NotDelivered };
    Delivery delivery() const { return m_delivery; }
    // The partner's copies seen so far show that exchange reached it, for the library items and
    // groups at least.
    bool librariesShownDelivered() const { return m_delivery == Delivery::Delivered || m_librariesDelivered; }
    // The partner's copies of the kinds listed (kind -> identity -> date, as the record keeps
    // them), seen before anything of those kinds is decided; ownCopies when they are what the
    // partner holds (its library or index when this side merges), not the result of its merge
    // (which may hold this side's copy, offered in this very exchange). What each listed item's
    // record says then:
    //
    //   | the partner holds        | delivered    | not delivered   | unknown                  |
    //   |--------------------------|--------------|-----------------|--------------------------|
    //   | the copy sent            | as sent      | (cannot be)     | as sent (delivered)      |
    //   | the copy held before     | (cannot be)  | as held before  | as held before (not del.)|
    //   | another copy             | as sent: the partner's later change wins               |
    //   | none                     | as sent: its | as held before  | as held before, and the  |
    //   |                          | deletion     | (given again)   | item is unconfirmed      |
    //
    // Of a deletion sent, the copy held before makes the record hold it again, so that the
    // deletion goes again; any other copy, or none, leaves the record as it is.
    //
    // "As held before" makes this side's copy count as made or changed here, so it is kept and
    // given again; "as sent" lets the partner's deletion or change stand. An unconfirmed item
    // is given again (nothing is lost to a last message that never arrived) and the log says
    // why, as a deletion made there after an exchange that did reach it cannot be told apart.
    // In the merge result of the partner's (not ownCopies) the copy sent tells nothing, but for a
    // library item or group the partner lacked before, which this side offers with another date.
    // Of a result, `offeredHere` names what this side offered in this exchange (kind -> identity ->
    // true): the partner's copy of anything else is its own, and the very copy sent says the
    // exchange reached it. A kind it does not name counts as offered whole.
    void checkDelivery(
        const Value &partner, const QStringList &kinds, bool ownCopies, const Value &offeredHere = Value());
    // Of the library items and groups, what the record alone does not tell of the partner's
    // (Amendments::presentedBy), kept beside it in a value of its own: under "Presented" those it
    // holds in this side's copy dated as this side offered it, while this side keeps its own date
    // (kind -> identity -> the date offered), which makes that copy the one the record holds;
    // under "Removed" those it deleted since it last held them (kind -> identity -> true), which
    // are not offered dated now again; under "KeptOver" those changed on both sides where this
    // side kept its own change, the later, and the partner its own (kind -> identity -> true),
    // until this side's goes over. Ignored without a record.
    void setPresented(const Value &presented);
    Value presentedDate(const QString &kind, const QString &uuid) const { return m_presented[kind][uuid]; }
    // Two dates that are one date offered (setPresented), one read back from the text of the
    // other: the same moment to the text's microseconds.
    static bool sameOfferedDate(const Value &date, const Value &offered);
    bool keptOverPartner(const QString &kind, const QString &uuid) const
    {
        return m_keptOver[kind][uuid].boolValue();
    }
    // Of a kind, those kept so: identity -> true.
    Value keptOverOf(const QString &kind) const { return m_keptOver[kind]; }
    bool removedThere(const QString &kind, const QString &uuid) const
    {
        return hasRecord() && !m_record[kind][uuid].isDate() && m_removedThere[kind][uuid].boolValue();
    }
    // The item was given again by the check above without a copy of the partner's that told;
    // of a kind: identity -> true.
    bool unconfirmed(const QString &kind, const QString &uuid) const;
    Value unconfirmedOf(const QString &kind) const { return m_unconfirmed[kind]; }
    // Changes this side gave that the check above found the partner may never have received, of a
    // kind: identity -> the date given. Overtaken: the partner holds a change of its own, which
    // stands against this side's copy as the record holds it. Held back: the partner holds the
    // copy it held before, and this side's change goes again.
    Value overtakenOf(const QString &kind) const { return m_overtaken[kind]; }
    Value heldBackOf(const QString &kind) const { return m_heldBack[kind]; }
    // The record cannot be relied on (what the partner may lack could not be read): the
    // exchange goes as a first one, which deletes nothing.
    void distrust();
    // What an exchange that ends with `record` leaves the partner to keep on its last message: of
    // each kind whose result this side merged and sent, what the partner lacked or held older
    // (its copies were `partner`, kind -> identity -> date); of each kind not checked against the
    // partner's copies in the exchange, what `last` still says, and what it found unconfirmed that
    // the record still holds. The value for setUndelivered.
    static Value undeliveredBy(const Value &record, const Value &partner, const BRWSyncBaseline &last);
    // The entries of a record, or of a list of what the partner may lack (kind -> identity ->
    // entry); anything under a kind that is not a dictionary counts as one.
    static qsizetype entryCount(const Value &byKind);
    // A library's or the groups' entries as the record keeps them (identity -> date).
    static Value entriesOf(const Value &file);
    // A recipe index's recipes, batches and pictures as the record keeps them.
    static Value recipeEntriesOf(const Value &recipeIndex);

    // Whether the item of that kind, now dated `date`, was changed (or made) since the last
    // finished exchange.
    bool changedSince(const QString &kind, const QString &uuid, const Value &date) const;
    // Whether the picture came since the last finished exchange; a picture is never changed in
    // place. Without a record: whether its recipe or batch (dated ownerDate) changed since.
    bool pictureChangedSince(const QString &uuid, const Value &ownerDate) const;
    // The item, dated `date`, is the very copy the record holds: a side that no longer has it
    // deleted it since the last exchange, and this copy of the other side is no later edit.
    // False without a record.
    bool isRecordedCopy(const QString &kind, const QString &uuid, const Value &date) const;
    // The item, dated `date`, was given to the partner at the last sync, which it lacked before
    // and may lack still, and kept here against its removal since (the record does not hold it):
    // it is offered as an unchanged one is, so that the partner's rule drops it again where it
    // was deleted there.
    bool givenUnrecorded(const QString &kind, const QString &uuid, const Value &date) const;
    // The record holds the item in some copy: both sides held it at the last exchange.
    bool isRecorded(const QString &kind, const QString &uuid) const
    {
        return hasRecord() && m_record[kind][uuid].isDate();
    }

    // Where the partner ends an exchange holding something else than this side (an item this
    // side kept against the partner's result, or would not take back), the next record says
    // what the partner holds, so that the next exchange tells each side's changes apart.
    class Amendments
    {
    public:
        // The partner holds the item dated `date` (for a picture, any date).
        void partnerHolds(const QString &kind, const QString &uuid, const Value &date);
        // The partner does not hold the item.
        void partnerLacks(const QString &kind, const QString &uuid);
        // Nothing of that kind travelled: the partner holds what the last record says.
        void partnerUnseen(const QString &kind);
        // The partner holds this side's copy dated as it was offered (setPresented).
        void partnerHoldsPresented(const QString &kind, const QString &uuid, const Value &date);
        // Both changed the item; this side keeps its own change, the partner its own (setPresented).
        void partnerKeepsOwnChange(const QString &kind, const QString &uuid);
        // The partner deleted the item since it last held it, and this side gives it back in this
        // exchange, which may not reach it (setPresented's "Removed"; removedThere once the record
        // lacks it).
        void partnerDeleted(const QString &kind, const QString &uuid);
        // The record of this side's store (recordOf) as the partner's data makes it.
        Value applyTo(Value record, const BRWSyncBaseline &last) const;
        // What the next exchange takes of the partner's beside the record (setPresented), once the
        // exchange ends with `record`: what this exchange noted, the copies and kept changes of
        // the last whose record entry stands, and what the partner deleted, as long as it lacks
        // it; null when nothing.
        Value presentedBy(const Value &record, const BRWSyncBaseline &last) const;

    private:
        Value m_items = Value::dictionary(); // kind -> uuid -> date, or null for "lacks"
        QStringList m_unseen;
        Value m_presented = Value::dictionary(); // kind -> uuid -> the date offered
        Value m_keptOver = Value::dictionary(); // kind -> uuid -> true
        Value m_removed = Value::dictionary(); // kind -> uuid -> true
    };

private:
    // The kinds of a recipe index, whose items travel whole on their own.
    static bool isRecipeKind(const QString &kind);
    // Whether a copy of the date sent in the partner's merge result is the partner's own: this
    // side offered its own with another date.
    bool offeredAsGiven(const QString &kind, const QString &uuid, const Value &sent) const;
    // The partner's copy dated `date` is this side's copy as it was offered (setPresented).
    bool isPresentedCopy(const QString &kind, const QString &uuid, const Value &date) const;

    Value m_record;
    Value m_recordAsKept; // m_record before checkDelivery
    Value m_undelivered;
    Value m_presented;
    Value m_removedThere;
    Value m_keptOver;
    Value m_lastSync;
    bool m_lastExchangeEnded = true;
    bool m_guardsOwnChanges = true;
    // The partner's result held its own copy, as sent, of a library item or group: the exchange
    // reached it. Recipes, batches and pictures still go by their own copies.
    bool m_librariesDelivered = false;
    bool m_offersUnchecked = false;
    Delivery m_delivery = Delivery::Unknown;
    Value m_unconfirmed = Value::dictionary(); // kind -> uuid -> true
    Value m_overtaken = Value::dictionary(); // kind -> uuid -> the date given
    Value m_heldBack = Value::dictionary(); // kind -> uuid -> the date given
};
