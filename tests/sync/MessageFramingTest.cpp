// SPDX-License-Identifier: GPL-3.0-or-later
// The framing of sync messages over a real loopback connection: what goes on the wire, frames
// split over many reads or merged into one, and a peer that sends garbage or absurd lengths.
#include "SyncTestSupport.h"

#include "../support/TestSupport.h"
#include "platform/KeyedArchiver.h"

#include <gtest/gtest.h>

using namespace SyncTest;
using TestSupport::waitFor;

namespace
{

// Both ends of one loopback connection run by brokers, each reporting to its own delegate, so a
// test can compare what one end says it sent with what the other received.
struct BrokerPair {
    LoopbackPair sockets;
    std::unique_ptr<MTMessageBroker> listening;
    std::unique_ptr<MTMessageBroker> connecting;
    RecordingDelegate listeningDelegate;
    RecordingDelegate connectingDelegate;
    // Must return true before a test touches either broker, as both pointers stay null until then.
    // The delegates are attached only once both brokers exist.
    bool open()
    {
        if (!sockets.connect())
            return false;
        listening = MTMessageBroker::brokerWithSocket(sockets.accepted);
        // release() takes the client socket out of the pair's ownership. RawPeer leaves it there,
        // because it goes on writing through it.
        connecting = MTMessageBroker::brokerWithSocket(sockets.ownedClient.release());
        if (!listening || !connecting)
            return false;
        listening->setDelegate(&listeningDelegate);
        connecting->setDelegate(&connectingDelegate);
        return true;
    }
};

// One broker on the listening end; the test writes raw bytes from the client socket.
struct RawPeer {
    LoopbackPair sockets;
    std::unique_ptr<MTMessageBroker> broker;
    RecordingDelegate delegate;
    // A null broker becomes a false return, so ASSERT_TRUE(open()) stops the test before write()
    // or a wait relies on it.
    bool open()
    {
        if (!sockets.connect())
            return false;
        broker = MTMessageBroker::brokerWithSocket(sockets.accepted);
        if (broker)
            broker->setDelegate(&delegate);
        return broker != nullptr;
    }
    // The bytes go out exactly as given, with no header added; callers pass frame(...) or build a
    // broken header themselves. flush() starts sending at once instead of at the next turn of the
    // event loop, which matters where a test splits a frame over several writes.
    void write(const QByteArray &bytes)
    {
        sockets.client->write(bytes);
        sockets.client->flush();
    }
};

// Makes a well-formed archive with a class name and fields of the caller's choice, so a body can
// be readable as an archive and still be no valid message.
QByteArray archiveOf(const QString &className, const Value &fields)
{
    return KeyedArchiver::archivedData(KeyedArchiver::Object { className, {}, fields });
}

} // namespace

// The three messages differ in payload: none, some JSON, and an empty one. No payload and an empty
// payload must stay distinct after the trip, hence has_value() is false for 1000 and true for
// 1004.
TEST(MessageFraming, MessagesTravelWholeAndInOrder)
{
    BrokerPair pair;
    ASSERT_TRUE(pair.open());
    const QByteArray json = R"({"UUID":"A"})";
    pair.connecting->sendMessage(MTMessage(1000));
    pair.connecting->sendMessage(MTMessage(1003, json));
    pair.connecting->sendMessage(MTMessage(1004, QByteArray()));
    ASSERT_TRUE(waitFor([&] { return pair.listeningDelegate.received.size() == 3; }));
    // Sending is reported on the other end and by its own callback, so it needs its own wait; the
    // first wait proves only the arrival.
    ASSERT_TRUE(waitFor([&] { return pair.connectingDelegate.sent.size() == 3; }));

    const auto &got = pair.listeningDelegate.received;
    EXPECT_EQ(got[0].tag(), 1000);
    EXPECT_FALSE(got[0].dataContent().has_value());
    EXPECT_EQ(got[1].tag(), 1003);
    // The fallback text makes an absent payload fail the comparison instead of reading an empty
    // optional.
    EXPECT_EQ(got[1].dataContent().value_or("missing"), json);
    EXPECT_EQ(got[2].tag(), 1004);
    EXPECT_TRUE(got[2].dataContent().has_value());
    const auto &sent = pair.connectingDelegate.sent;
    EXPECT_EQ((std::vector<int> { sent[0].tag(), sent[1].tag(), sent[2].tag() }),
        (std::vector<int> { 1000, 1003, 1004 }));
    EXPECT_TRUE(pair.connecting->messageQueue().empty());

    // And back the other way on the same connection.
    pair.listening->sendMessage(MTMessage(1001, json));
    ASSERT_TRUE(waitFor([&] { return pair.connectingDelegate.received.size() == 1; }));
    EXPECT_EQ(pair.connectingDelegate.received[0].tag(), 1001);
}

TEST(MessageFraming, LargeFramesArriveInOrderBeforeTheClose)
{
    // Frames of a megabyte, one that is no message among them, between small ones, then the
    // peer closes: every message arrives in the order sent, the end is told after the last.
    RawPeer peer;
    ASSERT_TRUE(peer.open());
    // Stays -1 if 1006 never arrives. The 0 expected at the end therefore proves both that it came
    // and that no disconnect had been told by then.
    int disconnectsAtLast = -1;
    peer.delegate.onReceive = [&](MTMessageBroker *, const MTMessage &message) {
        if (message.tag() == 1006)
            disconnectsAtLast = peer.delegate.disconnects;
    };
    // The frame of x bytes has a correct length but no archive inside, so it is skipped by its
    // length and six of the seven frames are delivered.
    peer.write(frame(MTMessage(1001, QByteArray(1 << 20, 'a'))) + frame(MTMessage(1002))
        + frame(QByteArray(1 << 20, 'x')) + frame(MTMessage(1003, QByteArray(1 << 20, 'b')))
        + frame(MTMessage(1004, QByteArray(1 << 20, 'c'))) + frame(MTMessage(1005))
        + frame(MTMessage(1006, QByteArray(1 << 20, 'd'))));
    // Qt closes only after the pending bytes are written, so the megabytes still queued here are
    // not cut off.
    peer.sockets.client->disconnectFromHost();
    ASSERT_TRUE(waitFor([&] { return peer.delegate.disconnects == 1; }));
    std::vector<int> tags;
    for (const MTMessage &message : peer.delegate.received)
        tags.push_back(message.tag());
    EXPECT_EQ(tags, (std::vector<int> { 1001, 1002, 1003, 1004, 1005, 1006 }));
    // Index 3 is message 1004, since the dropped frame takes no place in the list.
    EXPECT_EQ(peer.delegate.received[3].dataContent().value_or(""), QByteArray(1 << 20, 'c'));
    EXPECT_EQ(disconnectsAtLast, 0);
}

TEST(MessageFraming, HeaderIsLittleEndianByteCount)
{
    // 300 is 0x012c: the low byte 2c comes first, then 01, then six zero bytes to fill the 64-bit
    // count.
    EXPECT_EQ(MTMessageBroker::lengthHeader(300), QByteArray::fromHex("2c01000000000000"));
    const MTMessage message(1050, QByteArray(200, 'x'));
    const QByteArray bytes = frame(message);
    // The count covers the body alone, without the eight bytes of the header itself.
    EXPECT_EQ(bytes.left(8), MTMessageBroker::lengthHeader(quint64(bytes.size() - 8)));
    // A missing payload is archived as a null reference and reads back absent.
    const auto back = MTMessage::fromArchivedData(MTMessage(7).archivedData());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->tag(), 7);
    EXPECT_FALSE(back->dataContent().has_value());
}

TEST(MessageFraming, SplitAndMergedFramesAreReassembled)
{
    RawPeer peer;
    ASSERT_TRUE(peer.open());
    const QByteArray first = frame(MTMessage(1005, QByteArray(5000, 'a')));
    const QByteArray second = frame(MTMessage(1006));
    // Byte by byte for the first header, then odd-sized pieces.
    for (int i = 0; i < first.size();) {
        // The first eight pieces are one byte each, so the length itself arrives in parts; after
        // that 997 bytes at a time cut the body at uneven places.
        const int piece = i < 8 ? 1 : 997;
        peer.write(first.mid(i, piece));
        i += piece;
        // Without a pause the pieces could pile up in the socket and be read as one, and the split
        // would go untested.
        settle(i < 8 ? 5 : 1);
    }
    ASSERT_TRUE(waitFor([&] { return peer.delegate.received.size() == 1; }));
    EXPECT_EQ(peer.delegate.received[0].dataContent()->size(), 5000);

    // Two frames and a half in one write: two deliveries, the third after its rest arrives.
    const QByteArray third = frame(MTMessage(1007));
    // Five bytes of the third frame are less than a header, so the reader must keep them without
    // knowing the length yet.
    peer.write(second + first + third.left(5));
    ASSERT_TRUE(waitFor([&] { return peer.delegate.received.size() == 3; }));
    settle(50);
    // The count includes the message from the first half of the test. The pause before it gives a
    // delivery made too early time to show.
    EXPECT_EQ(peer.delegate.received.size(), 3u);
    peer.write(third.mid(5));
    ASSERT_TRUE(waitFor([&] { return peer.delegate.received.size() == 4; }));
    EXPECT_EQ(peer.delegate.received[1].tag(), 1006);
    EXPECT_EQ(peer.delegate.received[2].tag(), 1005);
    EXPECT_EQ(peer.delegate.received[3].tag(), 1007);
    EXPECT_EQ(peer.delegate.disconnects, 0);
}

TEST(MessageFraming, BadBodiesAreDroppedAndReadingGoesOn)
{
    // Each body travels in a frame with a correct length, so only the content is wrong. The cases
    // go from bytes that are no archive, through a wrong class and wrong field types, to a body of
    // zero bytes.
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        { "garbage bytes", QByteArray("\x01\x02garbage\xff\xfe", 11) },
        { "a plain value archive", KeyedArchiver::archivedData(Value::dictionary({ { "tag", 1000 } })) },
        { "another class", archiveOf("NSURL", Value::dictionary({ { "tag", 1000 } })) },
        { "tag as text", archiveOf("MTMessage", Value::dictionary({ { "tag", "1000" } })) },
        { "tag beyond 32 bits", archiveOf("MTMessage", Value::dictionary({ { "tag", 1LL << 40 } })) },
        { "payload as text",
            archiveOf("MTMessage", Value::dictionary({ { "tag", 1000 }, { "dataContent", "{}" } })) },
        { "payload as a dictionary",
            archiveOf("MTMessage",
                Value::dictionary({ { "tag", 1000 }, { "dataContent", Value::dictionary() } })) },
        { "empty frame", QByteArray() },
    };
    RawPeer peer;
    ASSERT_TRUE(peer.open());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One connection serves all the cases, so the last case's 1063 must go first, or the wait
        // below would end at once.
        peer.delegate.received.clear();
        // The good frame behind the bad one is the marker: it can be read only if exactly the bad
        // body was skipped.
        peer.write(frame(c.body) + frame(MTMessage(1063)));
        ASSERT_TRUE(waitFor([&] { return !peer.delegate.received.empty(); }));
        settle(20);
        ASSERT_EQ(peer.delegate.received.size(), 1u);
        EXPECT_EQ(peer.delegate.received[0].tag(), 1063);
    }
    EXPECT_EQ(peer.delegate.disconnects, 0);
}

TEST(MessageFraming, AbsurdLengthClosesTheConnectionBeforeReadingIt)
{
    // One above the limit tests the boundary itself; the last value has all 64 bits set, which
    // would be -1 if taken as signed.
    for (const quint64 length :
        { MTMessageBroker::maximumFrameLength() + 1, quint64(1) << 40, ~quint64(0) }) {
        SCOPED_TRACE(length);
        RawPeer peer;
        ASSERT_TRUE(peer.open());
        // Only 64 bytes follow, so a reader that waited for the whole body would never hang up and
        // the wait would fail.
        peer.write(MTMessageBroker::lengthHeader(length) + QByteArray(64, 'z'));
        ASSERT_TRUE(waitFor([&] { return peer.delegate.disconnects == 1; }));
        // The client's own state shows that the connection was really closed, not merely reported
        // as lost to the delegate.
        ASSERT_TRUE(
            waitFor([&] { return peer.sockets.client->state() == QAbstractSocket::UnconnectedState; }));
        settle(20);
        EXPECT_EQ(peer.delegate.disconnects, 1);
        EXPECT_TRUE(peer.delegate.received.empty());
        EXPECT_TRUE(peer.broker->connectionLostUnexpectedly());
    }
}

TEST(MessageFraming, PauseHoldsBackTheNextFrame)
{
    RawPeer peer;
    ASSERT_TRUE(peer.open());
    // The pause is set from inside the delivery of message 1, when the other two frames may
    // already have been read from the socket.
    peer.delegate.onReceive = [](MTMessageBroker *broker, const MTMessage &) { broker->setIsPaused(true); };
    peer.write(frame(MTMessage(1)) + frame(MTMessage(2)) + frame(MTMessage(3)));
    ASSERT_TRUE(waitFor([&] { return peer.delegate.received.size() == 1; }));
    settle(50);
    EXPECT_EQ(peer.delegate.received.size(), 1u);
    // Cleared before resuming; otherwise message 2 would pause the broker again and the count
    // would stop at two.
    peer.delegate.onReceive = nullptr;
    peer.broker->setIsPaused(false);
    // Nothing more is written, so resuming must by itself take up the frames held back.
    ASSERT_TRUE(waitFor([&] { return peer.delegate.received.size() == 3; }));
    EXPECT_EQ(peer.delegate.received[1].tag(), 2);
    EXPECT_EQ(peer.delegate.received[2].tag(), 3);
}

TEST(MessageFraming, ConnectionEnds)
{
    {
        SCOPED_TRACE("peer closes while a body is half read");
        RawPeer peer;
        ASSERT_TRUE(peer.open());
        const QByteArray whole = frame(MTMessage(1010, QByteArray(400, 'q')));
        // These 100 bytes are the 8-byte header and 92 bytes of a body that holds a payload of
        // 400, so the message can't be complete.
        peer.write(whole.left(100));
        settle(20);
        peer.sockets.client->disconnectFromHost();
        ASSERT_TRUE(waitFor([&] { return peer.delegate.disconnects == 1; }));
        settle(50);
        EXPECT_EQ(peer.delegate.disconnects, 1);
        EXPECT_TRUE(peer.delegate.received.empty());
    }
    {
        SCOPED_TRACE("discarding the broker with queued messages closes quietly");
        RawPeer peer;
        ASSERT_TRUE(peer.open());
        for (int i = 0; i < 3; ++i)
            peer.broker->sendMessage(MTMessage(1057, QByteArray(1 << 16, 'p')));
        // The event loop has not been run since the messages were queued. The delegate outlives
        // the broker, so a late call about sending or disconnecting would be counted below.
        peer.broker.reset();
        ASSERT_TRUE(
            waitFor([&] { return peer.sockets.client->state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(peer.delegate.disconnects, 0);
        EXPECT_TRUE(peer.delegate.sent.empty());
    }
    {
        SCOPED_TRACE("a socket that is not connected gets no broker");
        QTcpSocket unconnected;
        // The refused socket is a local of the test, which still destroys it itself.
        EXPECT_EQ(MTMessageBroker::brokerWithSocket(&unconnected), nullptr);
        EXPECT_EQ(MTMessageBroker::brokerWithSocket(nullptr), nullptr);
    }
}
