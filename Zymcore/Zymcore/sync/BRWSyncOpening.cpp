// SPDX-License-Identifier: GPL-3.0-or-later
#include "sync/BRWSyncOpening.h"

#include "calculations/BRWRecordKeys.h"
#include "calculations/NSStringExtensions.h"
#include "platform/UserDefaults.h"
#include "sync/BRWSyncPayloads.h"
#include "sync/BRWSyncRoleHost.h"
#include "sync/BRWSyncServerDelegate.h"
#include "sync/MTMessage.h"
#include "sync/SyncVocabulary.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcSync)

namespace
{
QString bundleIdentifier()
{
    return QStringLiteral("com.marrowdale.zymora-mac");
}
} // namespace

BRWSyncOpening::BRWSyncOpening(BRWSyncRoleHost &host, Engine engine)
    : m_host(host)
    , m_engine(std::move(engine))
{
}

QString BRWSyncOpening::uuid()
{
    UserDefaults &defaults = UserDefaults::standard();
    const Value stored = defaults.object(BRWRecordKeys::UUID);
    if (stored.isString() && !stored.toString().isEmpty())
        return stored.toString();
    const QString made = NSStringExtensions::uuid();
    defaults.set(BRWRecordKeys::UUID, made);
    defaults.synchronize();
    return made;
}

void BRWSyncOpening::start(int approvalTimeout, int openingTimeout)
{
    // A peer that keeps talking without ever being approved would hold the connection for ever:
    // the approval has a deadline of its own that no message extends.
    m_approvalTimer.setSingleShot(true);
    QObject::connect(&m_approvalTimer, &QTimer::timeout, &m_approvalTimer, [this] {
        if (m_prepared || m_engine.ended())
            return;
        qCWarning(lcSync) << "the sync partner was not approved in time";
        if (m_asking && m_host.delegate())
            m_host.delegate()->approvalTimedOut();
        m_engine.abort();
    });
    m_approvalTimer.start(approvalTimeout);
    // A connection that does not say who it is within a few seconds is a stranger's: it is closed,
    // so that it holds this side's one connection no longer than that.
    m_openingTimer.setSingleShot(true);
    QObject::connect(&m_openingTimer, &QTimer::timeout, &m_openingTimer, [this] {
        if (!m_identified && !m_engine.ended())
            m_host.protocolViolation(QStringLiteral("the partner did not say who it is in time"));
    });
    m_openingTimer.start(openingTimeout);
}

void BRWSyncOpening::end()
{
    m_approvalTimer.stop();
    m_openingTimer.stop();
}

void BRWSyncOpening::sendDeviceInfo(int tag)
{
    m_host.sendStatusMessage(QStringLiteral("Sending Sync Info"));
    Value info = Value::dictionary();
    info.set(BRWRecordKeys::UUID, uuid());
    info.set("CFBundleIdentifier", bundleIdentifier());
    info.set("CFBundleVersion", QCoreApplication::applicationVersion());
    info.set("RepositoryIdentity", UserDefaults::standard().object(QStringLiteral("RepositoryIdentity")));
    m_host.sendSyncMessageWithTag(tag, info);
}

void BRWSyncOpening::receivedDeviceInfo(const MTMessage &message)
{
    if (m_allowed || m_asking) {
        m_host.protocolViolation(QStringLiteral("device information sent twice"));
        return;
    }
    const auto info = BRWSyncPayloads::deviceInfo(m_host.payload(message));
    if (!info) {
        m_host.protocolViolation(QStringLiteral("the partner's device information is unusable"));
        return;
    }
    m_partnerInfo = *info;
    m_identified = true;
    m_openingTimer.stop();
    const int tag = message.tag();
    BRWSyncServerDelegate *delegate = m_host.delegate();
    if (!delegate) {
        syncWasAllowed(tag, true);
        return;
    }
    // While the decision is pending (perhaps a question to the user) nothing else is handled
    // and the partner's silence is expected.
    m_asking = true;
    m_engine.hold(true);
    // The opening goes with its engine, which a coordinator may let go of before it answers.
    QPointer<QObject> alive(m_host.engineObject());
    auto answered = std::make_shared<bool>(false);
    delegate->allowNewSyncPartner(m_partnerInfo, [this, alive, tag, answered](bool allowed) {
        if (*answered || !alive)
            return;
        *answered = true;
        m_asking = false;
        m_engine.hold(false);
        syncWasAllowed(tag, allowed);
    });
}

void BRWSyncOpening::syncWasAllowed(int tag, bool allowed)
{
    if (m_engine.ended())
        return;
    if (!allowed) {
        m_host.sendSyncMessageWithTag(BRWSyncTagAbort);
        return;
    }
    m_allowed = true;
    if (tag == BRWSyncTagListeningInfo) {
        sendDeviceInfo(BRWSyncTagConnectingInfo);
        return;
    }
    const Value identity = m_partnerInfo["RepositoryIdentity"];
    if (identity.isString() && !identity.toString().isEmpty()) {
        UserDefaults::standard().set(QStringLiteral("RepositoryIdentity"), identity);
        UserDefaults::standard().synchronize();
    }
    m_host.sendSyncMessageWithTag(prepare() ? BRWSyncTagPrepare : BRWSyncTagAbort);
}

bool BRWSyncOpening::prepare()
{
    m_host.sendStatusMessage(QStringLiteral("Preparing For Sync"));
    BRWSyncServerDelegate *delegate = m_host.delegate();
    if (delegate && !delegate->prepareForSync())
        return false;
    // From here on the libraries travel whole: the general frame bound applies.
    m_prepared = true;
    m_approvalTimer.stop();
    m_engine.prepared();
    return true;
}
