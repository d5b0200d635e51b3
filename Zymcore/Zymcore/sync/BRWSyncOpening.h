// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Value.h"

#include <QString>
#include <QTimer>

#include <functional>

class BRWSyncRoleHost;
class MTMessage;

// The opening of one exchange: who the partner is, and whether this side syncs with it. Each side
// sends its device information (this installation's identity, the program's name and version, the
// repository's identity); the coordinator approves the partner, perhaps by asking the brewer, and
// each side then prepares. Until this side has approved the partner and is prepared, only the
// opening is handled (the engine asks prepared()), in small frames (kFrameLimit). The approval has
// a deadline of its own that no message extends, and the side that was connected to must hear who
// the partner is within a few seconds: a connection that does neither is a stranger's, closed so
// that it holds this side's one connection no longer than that.
class BRWSyncOpening
{
public:
    // Until the partner is approved only the opening travels: bare tags and the device information
    // (two identities, a bundle name and a version), a few hundred bytes as a keyed archive. A
    // larger frame from a stranger is refused before it is read, so nobody unapproved makes this
    // side parse megabytes; 64 KiB leaves an honest peer ample room.
    static constexpr quint64 kFrameLimit = 64 * 1024;

    // What the opening needs of the engine beside what it offers the roles.
    struct Engine {
        // The exchange has finished or been aborted.
        std::function<bool()> ended;
        // While the approval is decided nothing of the partner's is read and its silence is
        // expected (true); the decision came (false).
        std::function<void(bool)> hold;
        // This side is prepared: the libraries travel whole, the general frame bound applies.
        std::function<void()> prepared;
        // The approval's deadline passed: the exchange ends with an abort.
        std::function<void()> abort;
    };
    BRWSyncOpening(BRWSyncRoleHost &host, Engine engine);
    BRWSyncOpening(const BRWSyncOpening &) = delete;
    BRWSyncOpening &operator=(const BRWSyncOpening &) = delete;

    // This installation's sync identity (user default "UUID"), made once.
    static QString uuid();

    // The deadlines start (milliseconds): the approval's and the partner's device information's.
    void start(int approvalTimeout, int openingTimeout);
    // This side opens the exchange: the partner's silence is the idle deadline's.
    void opens() { m_openingTimer.stop(); }
    // The exchange ended: the deadlines go.
    void end();

    // 1000 and 1002 are answered with the device information under tag (1001, 1003).
    void sendDeviceInfo(int tag);
    // 1001 or 1003: the partner's device information, which the coordinator decides about.
    void receivedDeviceInfo(const MTMessage &message);
    // The coordinator prepares this side; whether it could (then this side is prepared).
    bool prepare();

    // This side approved the partner.
    bool allowed() const { return m_allowed; }
    // This side is ready for the exchange's steps.
    bool prepared() const { return m_prepared; }
    // The approval is being decided.
    bool asking() const { return m_asking; }
    // The partner's device information arrived.
    bool identified() const { return m_identified; }
    const Value &partnerInfo() const { return m_partnerInfo; }

private:
    // The coordinator's answer about the partner whose information came under tag.
    void syncWasAllowed(int tag, bool allowed);

    BRWSyncRoleHost &m_host;
    Engine m_engine;
    bool m_allowed = false;
    bool m_prepared = false;
    bool m_asking = false;
    bool m_identified = false;
    Value m_partnerInfo = Value::dictionary();
    QTimer m_approvalTimer;
    QTimer m_openingTimer;
};
