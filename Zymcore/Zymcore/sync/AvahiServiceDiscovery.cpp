// SPDX-License-Identifier: GPL-3.0-or-later
// DNS-SD publishing and browsing over the Avahi daemon. Avahi runs its own thread (a threaded
// poll); every report is carried over to the main thread, where the sync sides live. Without a
// running daemon, publishing and browsing fail at once with the daemon's reason.
#include "sync/AvahiServiceDiscovery.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

#include <QPointer>
#include <QTimer>

#include <map>
#include <set>

namespace
{

// Publishes services and finds them through Avahi, with one client and poll thread per object. A
// publisher waits for the client to run, fills an entry group and commits it; a name collision
// repeats that under another name. A browser merges the sightings of a service into one report,
// and resolves a service on request until an answer or a timeout. Callbacks hand their reports to
// onMain(), and both classes tear down through AvahiConnection::close(), which ends the thread
// before freeing what it uses.
QByteArray avahiName(const QString &text)
{
    QString trimmed = text;
    while (trimmed.endsWith(QLatin1Char('.')))
        trimmed.chop(1);
    return trimmed.toUtf8();
}

// Runs fn on the main thread unless `target` has gone by then.
template <typename Fn> void onMain(QObject *target, Fn fn)
{
    // The call runs in the thread the target lives in. It is queued even from that same thread, so
    // a failure inside publish() or browse() is signalled after the method has returned.
    QMetaObject::invokeMethod(target, std::move(fn), Qt::QueuedConnection);
}

// One Avahi client on its own thread.
struct AvahiConnection {
    AvahiThreadedPoll *poll = nullptr;
    AvahiClient *client = nullptr;

    // Leaves the poll thread stopped, so that a caller can add Avahi objects without locking
    // before it calls start().
    bool open(AvahiClientCallback callback, void *userdata, QString *error)
    {
        poll = avahi_threaded_poll_new();
        if (!poll) {
            *error = QStringLiteral("Avahi could not start");
            return false;
        }
        int code = 0;
        // The callback can already run inside this call, before the member is assigned; callbacks
        // therefore use the client they are handed.
        client
            = avahi_client_new(avahi_threaded_poll_get(poll), AvahiClientFlags(0), callback, userdata, &code);
        if (!client) {
            *error = QString::fromUtf8(avahi_strerror(code));
            close();
            return false;
        }
        return true;
    }
    bool start() { return avahi_threaded_poll_start(poll) >= 0; }
    void close()
    {
        // Stopping waits for the poll thread to end, so no callback runs during the frees below.
        // For the same reason close() must not be called from a callback. The client goes before
        // the poll it is attached to.
        if (poll)
            avahi_threaded_poll_stop(poll);
        if (client)
            avahi_client_free(client);
        if (poll)
            avahi_threaded_poll_free(poll);
        // Cleared pointers make a second close() harmless, which stop() relies on before the first
        // publish or browse.
        client = nullptr;
        poll = nullptr;
    }
};

class AvahiPublisher : public BRWServicePublisher
{
public:
    // The callbacks hold a plain pointer to this object, so the thread must end before the members
    // are destroyed.
    ~AvahiPublisher() override { stop(); }

    void publish(const BRWSyncService &service) override
    {
        stop();
        m_service = service;
        QString error;
        if (!m_connection.open(&AvahiPublisher::clientChanged, this, &error) || !m_connection.start()) {
            m_connection.close();
            // open() sets a text on each of its failures, so an empty one means that start()
            // failed.
            const QString reason = error.isEmpty() ? QStringLiteral("Avahi could not start") : error;
            onMain(this, [this, reason] { emit didNotPublish(reason); });
        }
    }

    void stop() override
    {
        m_connection.close(); // frees the entry group with the client, which withdraws the service
        // The group went with the client; clearing the pointer makes addService() create a new one
        // next time.
        m_group = nullptr;
    }

private:
    // Runs on the Avahi thread (or inside avahi_client_new).
    static void clientChanged(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        auto *self = static_cast<AvahiPublisher *>(userdata);
        if (state == AVAHI_CLIENT_S_RUNNING)
            self->addService(client);
        else if (state == AVAHI_CLIENT_FAILURE)
            self->fail(QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
    }

    static void groupChanged(AvahiEntryGroup *group, AvahiEntryGroupState state, void *userdata)
    {
        auto *self = static_cast<AvahiPublisher *>(userdata);
        if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
            onMain(self, [self] { emit self->didPublish(); });
        } else if (state == AVAHI_ENTRY_GROUP_COLLISION) {
            // addService() keeps a name that is already set, so the retry uses the alternative:
            // "Brewery" becomes "Brewery #2". The returned string is copied and must be freed with
            // avahi_free().
            char *alternative = avahi_alternative_service_name(self->m_name.constData());
            self->m_name = alternative;
            avahi_free(alternative);
            // The reset empties the group but keeps it usable, so the same group takes the service
            // under its new name.
            avahi_entry_group_reset(group);
            self->addService(avahi_entry_group_get_client(group));
        } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
            self->fail(
                QString::fromUtf8(avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group)))));
        }
    }

    void addService(AvahiClient *client)
    {
        // Made once per client; after a collision the existing group is filled again.
        if (!m_group)
            m_group = avahi_entry_group_new(client, &AvahiPublisher::groupChanged, this);
        if (!m_group) {
            fail(QString::fromUtf8(avahi_strerror(avahi_client_errno(client))));
            return;
        }
        // An empty name means the computer's own name, as DNS-SD does elsewhere.
        if (m_name.isEmpty())
            m_name = m_service.name.isEmpty() ? QByteArray(avahi_client_get_host_name(client))
                                              : m_service.name.toUtf8();
        AvahiStringList *txt = nullptr;
        for (auto it = m_service.txt.cbegin(); it != m_service.txt.cend(); ++it)
            txt = avahi_string_list_add_pair_arbitrary(txt, it.key().toUtf8().constData(),
                reinterpret_cast<const uint8_t *>(it.value().constData()), size_t(it.value().size()));
        const QByteArray type = avahiName(m_service.type);
        const QByteArray domain = avahiName(m_service.domain);
        // The service is offered over IPv4 on every interface. A null domain and host leave both
        // to the daemon's defaults.
        int code = avahi_entry_group_add_service_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
            AvahiPublishFlags(0), m_name.constData(), type.constData(),
            domain.isEmpty() ? nullptr : domain.constData(), nullptr, m_service.port, txt);
        // The list still belongs to this method after the call and is freed before the result is
        // looked at, so failure does not leak it.
        avahi_string_list_free(txt);
        // Nothing is announced before the commit. Its success only means the request was accepted;
        // groupChanged() reports the outcome.
        if (code >= 0)
            code = avahi_entry_group_commit(m_group);
        if (code < 0)
            fail(QString::fromUtf8(avahi_strerror(code)));
    }

    // Callable from the Avahi thread, since the signal is only queued here.
    void fail(const QString &reason)
    {
        onMain(this, [this, reason] { emit didNotPublish(reason); });
    }

    AvahiConnection m_connection;
    // Owned by the client and freed with it.
    AvahiEntryGroup *m_group = nullptr;
    // Written by publish() while the poll thread is stopped and then read on that thread, so it
    // needs no lock.
    BRWSyncService m_service;
    QByteArray m_name;
};

class AvahiBrowser : public BRWServiceBrowser
{
public:
    // As with the publisher, no callback may outlive the members it reaches.
    ~AvahiBrowser() override { stop(); }

    void browse(const QString &type, const QString &domain) override
    {
        stop();
        QString error;
        if (!m_connection.open(&AvahiBrowser::clientChanged, this, &error)) {
            onMain(this, [this, error] { emit didFail(error); });
            return;
        }
        const QByteArray avahiType = avahiName(type);
        const QByteArray avahiDomain = avahiName(domain);
        // Created while the poll thread is not yet running, so no lock is taken here, unlike in
        // resolve(). It looks on IPv4 and IPv6 alike, which is one reason a service can be seen
        // several times.
        m_browser = avahi_service_browser_new(m_connection.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
            avahiType.constData(), avahiDomain.isEmpty() ? nullptr : avahiDomain.constData(),
            AvahiLookupFlags(0), &AvahiBrowser::browsed, this);
        if (!m_browser || !m_connection.start()) {
            // The reason must be read before close() frees the client.
            const QString reason = QString::fromUtf8(avahi_strerror(avahi_client_errno(m_connection.client)));
            m_connection.close();
            m_browser = nullptr;
            onMain(this, [this, reason] { emit didFail(reason); });
        }
    }

    void stop() override
    {
        m_connection.close(); // frees the browser and resolvers with the client
        m_browser = nullptr;
        // Both are cleared silently: listed services are not reported as removed, and open
        // resolves get no answer.
        m_seen.clear();
        m_pending.clear();
    }

    void resolve(const BRWSyncService &service, int timeoutMs) override
    {
        if (!m_connection.client) {
            onMain(this, [this, service] { emit didNotResolve(service); });
            return;
        }
        const QString key = service.key();
        // finishResolve() answers only for keys in this set, so the key has to be entered before
        // any outcome is possible.
        m_pending.insert(key);
        // resolved() deletes the request when it runs; it is deleted here only when no resolver
        // could be made.
        auto *request = new ResolveRequest { this, service };
        // The poll thread is running by now, so calls into its client from this thread need the
        // lock.
        avahi_threaded_poll_lock(m_connection.poll);
        const QByteArray name = service.name.toUtf8();
        const QByteArray type = avahiName(service.type);
        const QByteArray domain = avahiName(service.domain);
        AvahiServiceResolver *resolver
            = avahi_service_resolver_new(m_connection.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET,
                name.constData(), type.constData(), domain.isEmpty() ? nullptr : domain.constData(),
                AVAHI_PROTO_INET, AvahiLookupFlags(0), &AvahiBrowser::resolved, request);
        avahi_threaded_poll_unlock(m_connection.poll);
        if (!resolver) {
            delete request;
            // This answer is emitted before resolve() returns, while the one for a missing client
            // is queued.
            finishResolve(service, false);
            return;
        }
        // The timeout ends the wait, not the resolver: a report arriving after the key is gone is
        // dropped. If the answer came first, the timer finds no key and does nothing.
        QTimer::singleShot(timeoutMs, this, [this, service] { finishResolve(service, false); });
    }

private:
    // What a resolver's callback needs: who asked, and the service as it was asked for.
    struct ResolveRequest {
        QPointer<AvahiBrowser> browser;
        BRWSyncService service;
    };

    // Runs on the main thread. Report, timeout and immediate failure all end here, and the first
    // to erase the key decides the signal.
    void finishResolve(const BRWSyncService &service, bool found)
    {
        if (!m_pending.erase(service.key()))
            return; // already answered, or timed out
        if (found)
            emit didResolve(service);
        else
            emit didNotResolve(service);
    }

    static void clientChanged(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        // The browser already exists when the client starts running, so only a failure needs
        // handling.
        if (state != AVAHI_CLIENT_FAILURE)
            return;
        auto *self = static_cast<AvahiBrowser *>(userdata);
        const QString reason = QString::fromUtf8(avahi_strerror(avahi_client_errno(client)));
        onMain(self, [self, reason] { emit self->didFail(reason); });
    }

    static void browsed(AvahiServiceBrowser *, AvahiIfIndex interface, AvahiProtocol protocol,
        AvahiBrowserEvent event, const char *name, const char *type, const char *domain,
        AvahiLookupResultFlags, void *userdata)
    {
        auto *self = static_cast<AvahiBrowser *>(userdata);
        if (event == AVAHI_BROWSER_FAILURE) {
            onMain(self, [self] { emit self->didFail(QStringLiteral("browsing failed")); });
            return;
        }
        // The remaining events tell of progress and carry no service; their name, type and domain
        // are null, so they must not reach the conversions below.
        if (event != AVAHI_BROWSER_NEW && event != AVAHI_BROWSER_REMOVE)
            return;
        BRWSyncService service;
        service.name = QString::fromUtf8(name);
        // Avahi reports type and domain without the closing dot. It is added here, making "local"
        // into "local.", and avahiName() takes it off again in resolve().
        service.type = QString::fromUtf8(type) + QLatin1Char('.');
        service.domain = QString::fromUtf8(domain) + QLatin1Char('.');
        // Interface 2 with protocol 0 adds "2/0" to the key, which tells apart sightings of the
        // same service.
        const QString instance
            = service.key() + QString::number(interface) + QLatin1Char('/') + QString::number(protocol);
        const bool added = event == AVAHI_BROWSER_NEW;
        onMain(self, [self, service, instance, added] {
            // A service shows up once per interface and protocol; the sides see it once.
            auto &instances = self->m_seen[service.key()];
            // Taken before the set changes, since only the steps from none to one and from one to
            // none are reported. Seen as 2/0 and 2/1, a service is found at the first and removed
            // when both are gone.
            const bool wasListed = !instances.empty();
            if (added)
                instances.insert(instance);
            else
                instances.erase(instance);
            if (added && !wasListed)
                emit self->didFindService(service);
            else if (!added && wasListed && instances.empty())
                emit self->didRemoveService(service);
        });
    }

    static void resolved(AvahiServiceResolver *resolver, AvahiIfIndex, AvahiProtocol,
        AvahiResolverEvent event, const char *, const char *, const char *, const char *,
        const AvahiAddress *address, uint16_t port, AvahiStringList *txt, AvahiLookupResultFlags,
        void *userdata)
    {
        auto *request = static_cast<ResolveRequest *>(userdata);
        // Starts from the service as asked, so that its key matches the entry in m_pending; key()
        // must therefore not depend on the address, port or TXT data filled in below.
        BRWSyncService service = request->service;
        const bool found = event == AVAHI_RESOLVER_FOUND && address;
        if (found) {
            char text[AVAHI_ADDRESS_STR_MAX];
            avahi_address_snprint(text, sizeof text, address);
            service.addresses = { QHostAddress(QString::fromLatin1(text)) };
            service.port = port;
            for (AvahiStringList *entry = txt; entry; entry = avahi_string_list_get_next(entry)) {
                char *key = nullptr;
                char *value = nullptr;
                size_t size = 0;
                // Zero means success. Key and value are then allocated for the caller and freed
                // below, after being copied. An entry without a value has a null one and is kept
                // with an empty array.
                if (avahi_string_list_get_pair(entry, &key, &value, &size) == 0) {
                    service.txt.insert(
                        QString::fromUtf8(key), value ? QByteArray(value, qsizetype(size)) : QByteArray());
                    avahi_free(key);
                    avahi_free(value);
                }
            }
        }
        // Freeing the resolver ends its reports, so no later callback can use the request deleted
        // below. The address and TXT list were copied before this point.
        avahi_service_resolver_free(resolver);
        QPointer<AvahiBrowser> browser = request->browser;
        delete request;
        if (browser)
            onMain(browser, [browser, service, found] {
                if (browser)
                    browser->finishResolve(service, found);
            });
    }

    AvahiConnection m_connection;
    AvahiServiceBrowser *m_browser = nullptr;
    // Maps a service key to its current sightings. It is touched only on the main thread, so it
    // needs no lock.
    std::map<QString, std::set<QString>> m_seen;
    // Keys of the resolves still waiting for an answer, likewise used only on the main thread.
    std::set<QString> m_pending;
};

} // namespace

std::unique_ptr<BRWServicePublisher> AvahiServiceDiscovery::makePublisher()
{
    return std::make_unique<AvahiPublisher>();
}

std::unique_ptr<BRWServiceBrowser> AvahiServiceDiscovery::makeBrowser()
{
    return std::make_unique<AvahiBrowser>();
}
