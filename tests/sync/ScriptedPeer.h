// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "SyncTestSupport.h"

#include "../support/TestSupport.h"
#include "calculations/Safety.h"
#include "sync/BRWSyncServer.h"

#include <map>

// The peer end of a connection, driven by the test: sends what it is told and answers by tag.
struct ScriptedPeer {
    std::unique_ptr<MTMessageBroker> broker;
    SyncTest::RecordingDelegate delegate;
    std::map<int, std::function<void()>> answers;

    void send(int tag, const Value &payload = Value())
    {
        if (payload.isNull())
            broker->sendMessage(MTMessage(tag));
        else
            broker->sendMessage(MTMessage(tag, Safety::safeDataWithJSONObject(payload, false)));
    }
    void sendRaw(int tag, const QByteArray &data) { broker->sendMessage(MTMessage(tag, data)); }
    // Waits for the next message of that tag (among those not yet looked at).
    bool awaitTag(int tag, int timeoutMs = 5000)
    {
        return TestSupport::waitFor(
            [&] {
                for (size_t i = seen; i < delegate.received.size(); ++i)
                    if (delegate.received[i].tag() == tag) {
                        seen = i + 1;
                        return true;
                    }
                return false;
            },
            timeoutMs);
    }
    const MTMessage &last() const { return delegate.received.back(); }
    bool receivedTag(int tag) const
    {
        for (const MTMessage &message : delegate.received)
            if (message.tag() == tag)
                return true;
        return false;
    }
    // The payload of the last message received, decoded.
    Value lastPayload() const
    {
        return last().dataContent() ? Safety::safeJSONObjectWithData(*last().dataContent()) : Value();
    }
    // The connecting side's opening, up to the listening side's library index (1008).
    bool openExchange(const Value &info)
    {
        send(BRWSyncTagOpen);
        if (!awaitTag(BRWSyncTagListeningInfo))
            return false;
        send(BRWSyncTagConnectingInfo, info);
        if (!awaitTag(BRWSyncTagPrepare))
            return false;
        send(BRWSyncTagPrepared);
        if (!awaitTag(BRWSyncTagReady))
            return false;
        send(BRWSyncTagIndexRequest);
        return awaitTag(BRWSyncTagIndex);
    }
    // On to the item steps: the recipe index asked for and sent back unchanged.
    bool reachItems(const Value &info)
    {
        if (!openExchange(info))
            return false;
        send(BRWSyncTagRecipeIndexRequest);
        if (!awaitTag(BRWSyncTagRecipeIndex))
            return false;
        send(BRWSyncTagMergedRecipeIndex, lastPayload());
        return awaitTag(BRWSyncTagMergedRecipeIndexAck);
    }
    size_t seen = 0;
};

inline Value peerInfo()
{
    return Value::dictionary(
        { { "UUID", "B0000000-0000-4000-8000-000000000001" }, { "CFBundleIdentifier", "com.example.pocket" },
            { "CFBundleVersion", "7" }, { "RepositoryIdentity", "peer-repository" } });
}
