/*
 * Exercises the Cast channel code purely on bytes and text, with readers and channels built inside
 * each test, so no test depends on another having run. Outgoing messages are turned into frames
 * and compared byte by byte, frames are fed to a reader in different splits, built payloads are
 * compared as exact text, and status JSON is parsed back into structs. Qt Test pairs a slot ending
 * in _data with the slot of the same name: the first fills a table, the second runs once per row.
 * The column names and types in a table must therefore match what the paired slot fetches.
 */
#include "cast_engine/protocols/chromecast/cast_frame_reader.h"
#include "cast_engine/protocols/chromecast/cast_media_channel.h"
#include "cast_engine/protocols/chromecast/cast_receiver_channel.h"
#include "cast_engine/protocols/chromecast/cast_v2_channel.h"
#include "doubles/cast/cast_wire_codec.h"
#include "support/test_case.h"

#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace cast_engine;
using namespace Qt::StringLiterals;

namespace {

using PayloadBuilder = std::function<QString(CastReceiverChannel &, CastMediaChannel &)>;

// The result is a whole frame, the four length bytes followed by the encoded record. Tests that
// want only the record drop the prefix with mid(4).
QByteArray frameOf(const QString &destination, QStringView namespaceName, const QString &payload)
{
    return CastV2Channel::frameMessage(CastV2Channel::buildMessage(destination, namespaceName.toString(), payload));
}

// Aborts the run on malformed text. Without that, a typo in a row that expects a refusal would
// give an empty object, which the parser also refuses, and the row would pass for the wrong
// reason.
QJsonObject json(const char *text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in a test row: %s", text);
    return document.object();
}

// Gives one entry per message, in arrival order. A message without a namespace contributes an
// empty string rather than being skipped, so the list length equals the message count.
QStringList namespacesOf(const QList<CastMessage> &messages)
{
    QStringList names;
    for (const CastMessage &message : messages)
        names.append(namespaceOf(message));
    return names;
}

} // namespace

// Lets a std::function travel through a test table column. The macro has to stand at global scope,
// outside the anonymous namespace, and before the class that uses the type in addColumn and
// QFETCH.
Q_DECLARE_METATYPE(PayloadBuilder)

class TestCastMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The pattern matches any
    // text, so a single warning logged while a row runs fails that row.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    // The values put a non-zero byte in different positions, which exposes a swapped byte order.
    // For example 300 is 1 * 256 + 44, giving 00 00 01 2c, and 65536 sets only the second byte.
    void lengthIsFourBigEndianBytes_data()
    {
        QTest::addColumn<quint32>("length");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0") << 0u << QByteArray::fromHex("00000000");
        QTest::newRow("300") << 300u << QByteArray::fromHex("0000012c");
        QTest::newRow("65536") << 65536u << QByteArray::fromHex("00010000");
        QTest::newRow("largest") << 0xffffffffu << QByteArray::fromHex("ffffffff");
    }

    void lengthIsFourBigEndianBytes()
    {
        QFETCH(quint32, length);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CastV2Channel::writeLength(length), bytes);
    }

    // Builds the expected record by hand, then has a separate decoder read the same bytes. A tag
    // byte is the field number times 8 plus the wire type: 08 is field 1 as a varint, 12 is field
    // 2 as length-delimited data.
    void anEncodedFrameWritesAllSixFields()
    {
        const QString payload = u"{\"type\":\"CONNECT\",\"origin\":{}}"_s;
        const QByteArray frame = frameOf(u"receiver-0"_s, CastEndpoints::connectionNamespace, payload);

        const QByteArray ns = "urn:x-cast:com.google.cast.tp.connection";
        // The pairs that contain a zero byte come from fromHex, because a plain string literal
        // would end at the zero when converted to a QByteArray. The 08 and 0a before the two ids
        // are their lengths, 8 and 10.
        QByteArray record = QByteArray::fromHex("0800")
            + "\x12\x08"
              "sender-0"
            + "\x1a\x0a"
              "receiver-0";
        record += '\x22' + QByteArray(1, char(ns.size())) + ns;
        // Field 5 is written although its value is zero, just like field 1 above. An encoder that
        // left out zero values would produce a shorter record and fail the comparison.
        record += QByteArray::fromHex("2800") + '\x32' + QByteArray(1, char(payload.size())) + payload.toUtf8();
        // The prefix counts the record alone, not its own four bytes. Here the fields take 2 + 10
        // + 12 + 42 + 2 + 32 = 100 bytes, so the frame has 104.
        QCOMPARE(frame, CastV2Channel::writeLength(quint32(record.size())) + record);
        QVERIFY(frame.mid(4).startsWith(QByteArray(QByteArray::fromHex("08001208") + "sender-0")));

        // A receiver's own reading of the record finds every field the sender sets.
        const std::optional<CastWireMessage> read = CastWireCodec::decode(frame.mid(4));
        QVERIFY(read);
        // Bits 1 to 6 are set and bit 0 is clear, one bit for each of the field numbers 1 to 6.
        QCOMPARE(read->presentFields, 0b1111110u);
        QCOMPARE(read->sourceId, u"sender-0"_s);
        QCOMPARE(read->destinationId, u"receiver-0"_s);
        QCOMPARE(read->namespaceName, CastEndpoints::connectionNamespace.toString());
        QCOMPARE(read->payloadUtf8, payload);
    }

    // Lengths are varints with seven bits per byte, low bits first. For 200 the low seven bits are
    // 0x48, which becomes c8 with the continuation bit, and the remaining 1 follows as 01. After
    // the tag 32 that gives 32 c8 01.
    void aPayloadLongerThan127BytesGetsATwoByteLength()
    {
        const QString payload = QString(200, u'x');
        const QByteArray record = frameOf(u"t"_s, CastEndpoints::mediaNamespace, payload).mid(4);
        QVERIFY(record.endsWith(QByteArray(QByteArray::fromHex("32c801") + payload.toUtf8())));
    }

    // The counts are running totals after each chunk, not the number of messages each chunk adds,
    // and there must be one count per chunk.
    void framing_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<int>>("messagesAfterEachChunk");
        QTest::addColumn<QStringList>("namespaces");

        const QByteArray first = frameOf(u"receiver-0"_s, CastEndpoints::connectionNamespace, u"{}"_s);
        const QByteArray second = frameOf(u"receiver-0"_s, CastEndpoints::heartbeatNamespace, u"{\"type\":\"PING\"}"_s);
        const QString connection = CastEndpoints::connectionNamespace.toString();
        const QString heartbeat = CastEndpoints::heartbeatNamespace.toString();
        const QByteArray empty = CastV2Channel::writeLength(0);

        QTest::newRow("two frames in one chunk")
            << QList<QByteArray> {first + second} << QList<int> {2} << QStringList {connection, heartbeat};
        // Integer division leaves a remainder, so the last chunk is taken to the end of the frame
        // instead of by size. The frame has 76 bytes, which makes chunks of 25, 25 and 26.
        const qsizetype third = first.size() / 3;
        QTest::newRow("one frame over three chunks")
            << QList<QByteArray> {first.left(third), first.mid(third, third), first.mid(2 * third)}
            << QList<int> {0, 0, 1} << QStringList {connection};
        // The first chunk ends six bytes into the record. The second must complete that frame and
        // also yield the next one in the same call, so the total jumps from 0 to 2.
        QTest::newRow("the rest of one frame and the next whole")
            << QList<QByteArray> {first.left(10), first.mid(10) + second} << QList<int> {0, 2}
            << QStringList {connection, heartbeat};
        // Each size is smaller than the four-byte prefix, so the length itself always arrives in
        // pieces.
        for (int size = 1; size <= 3; ++size) {
            QList<QByteArray> chunks;
            QList<int> counts;
            for (qsizetype at = 0; at < first.size(); at += size) {
                chunks.append(first.mid(at, size));
                // Only the chunk that reaches the end of the frame completes a message. With size
                // 3 the 76 bytes need 26 chunks, and the last one starts at 75 and holds a single
                // byte, since mid stops at the end.
                counts.append(at + size >= first.size() ? 1 : 0);
            }
            QTest::addRow("chunks of %d bytes", size) << chunks << counts << QStringList {connection};
        }
        // Three of the four length bytes arrive in two steps and the fourth comes together with
        // the record. The reader must not interpret the prefix before it is whole.
        QTest::newRow("a length that is not complete yet")
            << QList<QByteArray> {first.left(1), first.mid(1, 2), first.mid(3)} << QList<int> {0, 0, 1}
            << QStringList {connection};
        // A length of zero is a complete message, not a keep-waiting signal. It counts as one and
        // has an empty namespace.
        QTest::newRow("a zero-length frame") << QList<QByteArray> {empty} << QList<int> {1} << QStringList {QString()};
        QTest::newRow("a zero-length frame between two") << QList<QByteArray> {first + empty + second} << QList<int> {3}
                                                         << QStringList {connection, QString(), heartbeat};
    }

    void framing()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<int>, messagesAfterEachChunk);
        QFETCH(QStringList, namespaces);
        CastFrameReader reader;
        QList<CastMessage> messages;
        // One reader takes all chunks in order, since it has to carry the unfinished part from one
        // call to the next. Checking inside the loop catches a message delivered too early or too
        // late, which a final count would miss.
        for (qsizetype i = 0; i < chunks.size(); ++i) {
            messages += reader.feed(chunks.at(i));
            QCOMPARE(messages.size(), messagesAfterEachChunk.at(i));
        }
        QVERIFY(!reader.failure());
        // After the last complete frame no bytes may remain, otherwise the next frame would be
        // read from the wrong offset.
        QCOMPARE(reader.bufferedBytes(), 0);
        QCOMPARE(namespacesOf(messages), namespaces);
    }

    // An empty record must decode successfully, with the accessors reporting the default of each
    // unset field: the two enum values named below and empty strings.
    void aZeroLengthFrameIsAMessageOfDefaults()
    {
        CastFrameReader reader;
        const QList<CastMessage> messages = reader.feed(CastV2Channel::writeLength(0));
        QCOMPARE(messages.size(), 1);
        const CastMessage &message = messages.constFirst();
        QCOMPARE(int(message.protocol_version()),
                 int(extensions::api::cast_channel::CastMessage_ProtocolVersion_CASTV2_1_0));
        QCOMPARE(message.source_id(), std::string());
        QCOMPARE(message.destination_id(), std::string());
        QCOMPARE(namespaceOf(message), QString());
        QCOMPARE(int(message.payload_type()), int(extensions::api::cast_channel::CastMessage_PayloadType_STRING));
        QCOMPARE(payloadTextOf(message), QString());
    }

    void aFrameOfTheLimitIsRead()
    {
        // Payload length chosen so that the record is exactly the limit.
        const QString padding = QString(int(CastFrameReader::maxMessageBytes), u'a');
        // This oversized frame is never fed to a reader. It only serves to measure how many bytes
        // the other fields, tags and lengths add around a payload.
        const QByteArray overLimit = frameOf(u"t"_s, CastEndpoints::mediaNamespace, padding);
        // The limit applies to the record, so the four prefix bytes are taken off first. What is
        // left over is the overhead, and shortening the payload by it lands on the limit. This
        // works because both payload lengths need a three-byte varint, so the overhead is the same
        // in both frames.
        const qsizetype excess = overLimit.size() - 4 - qsizetype(CastFrameReader::maxMessageBytes);
        const QString payload = QString(int(CastFrameReader::maxMessageBytes) - int(excess), u'a');
        const QByteArray frame = frameOf(u"t"_s, CastEndpoints::mediaNamespace, payload);
        // Guards the setup: if the encoding changed and the record missed the limit by a byte, the
        // test would no longer cover the boundary. A record of exactly 65536 bytes is accepted,
        // while 65537 is refused in the table below.
        QCOMPARE(frame.size() - 4, qsizetype(CastFrameReader::maxMessageBytes));

        CastFrameReader reader;
        const QList<CastMessage> messages = reader.feed(frame);
        QVERIFY(!reader.failure());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(payloadTextOf(messages.constFirst()), payload);
    }

    // The middle column is the number of messages that the failing call still returns, that is,
    // those completed ahead of the bad frame.
    void refusedFrames_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("messagesBefore");
        QTest::addColumn<QString>("failure");

        const QByteArray good = frameOf(u"t"_s, CastEndpoints::mediaNamespace, u"{}"_s);
        // Only the four length bytes are supplied. The refusal has to follow from the declared
        // length alone, without waiting for or storing a body.
        QTest::newRow("a declared length above the limit, before its body")
            << CastV2Channel::writeLength(CastFrameReader::maxMessageBytes + 1) << 0
            << u"Cast frame of 65537 bytes exceeds the limit of 65536 bytes"_s;
        // With all bits set, the length would be -1 if it were read as signed and would slip under
        // the limit. The expected text shows it is treated as 4294967295.
        QTest::newRow("four gigabytes declared after a good frame") << good + QByteArray::fromHex("ffffffff")
                + QByteArray(100, 'x') << 1 << u"Cast frame of 4294967295 bytes exceeds the limit of 65536 bytes"_s;
        // Field 2 announces 16 bytes where one follows.
        const QByteArray truncated = QByteArray::fromHex("12107a");
        // A good frame follows the bad one, yet the expected count stays at 1. Reading stops at
        // the failure and does not resume at the next frame boundary.
        QTest::newRow("a record that does not decode") << good + CastV2Channel::writeLength(quint32(truncated.size()))
                + truncated + good << 1 << u"Cast frame of 3 bytes does not decode as a CastMessage"_s;
        // 0f is field 1 with wire type 7, which Protocol Buffers does not define.
        const QByteArray badWireType = QByteArray::fromHex("0f00");
        QTest::newRow("an unknown wire type") << CastV2Channel::writeLength(2) + badWireType << 0
                                              << u"Cast frame of 2 bytes does not decode as a CastMessage"_s;
    }

    void refusedFrames()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, messagesBefore);
        QFETCH(QString, failure);
        CastFrameReader reader;
        // A failing call both returns the earlier messages and sets the failure, so a caller has
        // to look at both.
        QCOMPARE(reader.feed(bytes).size(), messagesBefore);
        QVERIFY(reader.failure());
        QCOMPARE(reader.failure()->message(), failure);
        // Nothing is held, and nothing more is taken.
        QCOMPARE(reader.bufferedBytes(), 0);
        // Even a frame that is valid by itself yields nothing now. A failure is final for this
        // reader object, and a new stream needs a new reader.
        QVERIFY(reader.feed(frameOf(u"t"_s, CastEndpoints::mediaNamespace, u"{}"_s)).isEmpty());
        QCOMPARE(reader.bufferedBytes(), 0);
    }

    // The expected payloads are exact text, so member order and number formatting are part of the
    // check. Each row names a builder instead of a finished string because the channels are
    // created only when the row runs.
    void payloads_data()
    {
        QTest::addColumn<PayloadBuilder>("build");
        QTest::addColumn<QString>("payload");

        QTest::newRow("CONNECT") << PayloadBuilder([](CastReceiverChannel &r, CastMediaChannel &) {
            return r.buildConnect();
        }) << u"{\"type\":\"CONNECT\",\"origin\":{}}"_s;
        QTest::newRow("PING") << PayloadBuilder([](CastReceiverChannel &r, CastMediaChannel &) {
            return r.buildPing();
        }) << u"{\"type\":\"PING\"}"_s;
        QTest::newRow("CLOSE") << PayloadBuilder([](CastReceiverChannel &r, CastMediaChannel &) {
            return r.buildClose();
        }) << u"{\"type\":\"CLOSE\"}"_s;
        QTest::newRow("LAUNCH") << PayloadBuilder([](CastReceiverChannel &r, CastMediaChannel &) {
            return r.buildLaunchWithId();
        }) << u"{\"type\":\"LAUNCH\",\"appId\":\"CC1AD845\",\"requestId\":1}"_s;
        QTest::newRow("LOAD with a start time")
            << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
                   return m.buildLoad(u"http://127.0.0.1:40000/stream/abc"_s, u"video/mp4"_s, 93.5, {}, u"Film"_s);
               })
            << u"{\"type\":\"LOAD\",\"requestId\":1,\"media\":{\"contentId\":\"http://127.0.0.1:40000/stream/abc\","
               "\"contentType\":\"video/mp4\",\"streamType\":\"BUFFERED\",\"metadata\":{\"metadataType\":0,"
               "\"title\":\"Film\"}},\"autoplay\":true,\"currentTime\":93.5}"_s;
        // A whole number of seconds keeps its fraction, 120.0 and not 120. The start time is
        // therefore always written as a real number.
        QTest::newRow("LOAD from the start, whole seconds")
            << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
                   return m.buildLoad(u"u"_s, u"application/x-mpegURL"_s, 120.0, {}, u"Film"_s);
               })
            << u"{\"type\":\"LOAD\",\"requestId\":1,\"media\":{\"contentId\":\"u\",\"contentType\":"
               "\"application/x-mpegURL\",\"streamType\":\"BUFFERED\",\"metadata\":{\"metadataType\":0,\"title\":"
               "\"Film\"}},\"autoplay\":true,\"currentTime\":120.0}"_s;
        // Absent values are still written out: no start time becomes 0.0 and no title becomes
        // null. An empty track list, in contrast, leaves out the tracks member.
        QTest::newRow("LOAD without a start time or title")
            << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
                   return m.buildLoad(u"u"_s, u"video/mp2t"_s, std::nullopt, {}, std::nullopt);
               })
            << u"{\"type\":\"LOAD\",\"requestId\":1,\"media\":{\"contentId\":\"u\",\"contentType\":\"video/mp2t\","
               "\"streamType\":\"BUFFERED\",\"metadata\":{\"metadataType\":0,\"title\":null}},\"autoplay\":true,"
               "\"currentTime\":0.0}"_s;
        // The quotes, the backslash and the line feed are escaped, while the ampersand and the
        // accented letters stay as they are. The title ends in a backslash and a line feed, which
        // JSON writes as two backslashes followed by a backslash and n.
        QTest::newRow("LOAD of a title to escape")
            << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
                   return m.buildLoad(u"u"_s, u"video/mp4"_s, std::nullopt, {}, u"Tom \"&\" Jérôme\\\n"_s);
               })
            << u"{\"type\":\"LOAD\",\"requestId\":1,\"media\":{\"contentId\":\"u\",\"contentType\":\"video/mp4\","
               "\"streamType\":\"BUFFERED\",\"metadata\":{\"metadataType\":0,\"title\":\"Tom \\\"&\\\" "
               "Jérôme\\\\\\n\"}},"
               "\"autoplay\":true,\"currentTime\":0.0}"_s;
        QTest::newRow("LOAD with tracks")
            << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
                   // The values are track id, content address, name and language. The second track
                   // has a default QJsonValue as its name, which is JSON null, and the member is
                   // written as null instead of being dropped.
                   const QList<CastMediaTrack> tracks {
                       {QJsonValue(1), QJsonValue(u"http://h/en.vtt"_s), QJsonValue(u"English"_s), QJsonValue(u"en"_s)},
                       {QJsonValue(2), QJsonValue(u"http://h/es.vtt"_s), QJsonValue(), QJsonValue(u"es"_s)}};
                   return m.buildLoad(u"u"_s, u"video/mp4"_s, std::nullopt, tracks, u"F"_s);
               })
            << u"{\"type\":\"LOAD\",\"requestId\":1,\"media\":{\"contentId\":\"u\",\"contentType\":\"video/mp4\","
               "\"streamType\":\"BUFFERED\",\"metadata\":{\"metadataType\":0,\"title\":\"F\"},\"tracks\":["
               "{\"trackId\":1,\"type\":\"TEXT\",\"subtype\":\"SUBTITLES\",\"trackContentId\":\"http://h/en.vtt\","
               "\"trackContentType\":\"text/vtt\",\"name\":\"English\",\"language\":\"en\"},"
               "{\"trackId\":2,\"type\":\"TEXT\",\"subtype\":\"SUBTITLES\",\"trackContentId\":\"http://h/es.vtt\","
               "\"trackContentType\":\"text/vtt\",\"name\":null,\"language\":\"es\"}]},\"autoplay\":true,"
               "\"currentTime\":0.0}"_s;
        QTest::newRow("PLAY") << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
            return m.buildPlay(7);
        }) << u"{\"type\":\"PLAY\",\"mediaSessionId\":7,\"requestId\":1}"_s;
        QTest::newRow("PAUSE") << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
            return m.buildPause(7);
        }) << u"{\"type\":\"PAUSE\",\"mediaSessionId\":7,\"requestId\":1}"_s;
        QTest::newRow("SEEK to 90.25 s") << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
            return m.buildSeek(7, 90.25);
        }) << u"{\"type\":\"SEEK\",\"mediaSessionId\":7,\"currentTime\":90.25,\"requestId\":1}"_s;
        // The session id is 2 to the power of 32, one more than 32 unsigned bits can hold, so
        // narrowing it anywhere would turn it into 0.
        QTest::newRow("SEEK to 0 s") << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
            return m.buildSeek(4294967296, 0.0);
        }) << u"{\"type\":\"SEEK\",\"mediaSessionId\":4294967296,\"currentTime\":0.0,\"requestId\":1}"_s;
        // The LOAD result is discarded on purpose. Building it already uses up request id 1,
        // whether or not it is sent, so GET_STATUS gets 2.
        QTest::newRow("GET_STATUS after one LOAD") << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
            m.buildLoad(u"u"_s, u"video/mp4"_s, std::nullopt, {}, u"F"_s);
            return m.buildGetStatus();
        }) << u"{\"type\":\"GET_STATUS\",\"requestId\":2}"_s;
        // The two channels number their requests separately. After two LAUNCH payloads the first
        // media payload still gets id 1.
        QTest::newRow("the media counter ignores LAUNCH")
            << PayloadBuilder([](CastReceiverChannel &r, CastMediaChannel &m) {
                   r.buildLaunchWithId();
                   r.buildLaunchWithId();
                   return m.buildPlay(1);
               })
            << u"{\"type\":\"PLAY\",\"mediaSessionId\":1,\"requestId\":1}"_s;
        // The reverse direction, with CONNECT and PING added: neither carries a request id nor
        // uses one up, so the first LAUNCH gets 1.
        QTest::newRow("the receiver counter ignores media payloads")
            << PayloadBuilder([](CastReceiverChannel &r, CastMediaChannel &m) {
                   m.buildLoad(u"u"_s, u"video/mp4"_s, std::nullopt, {}, u"F"_s);
                   m.buildGetStatus();
                   m.buildPause(1);
                   r.buildConnect();
                   r.buildPing();
                   return r.buildLaunchWithId();
               })
            << u"{\"type\":\"LAUNCH\",\"appId\":\"CC1AD845\",\"requestId\":1}"_s;
        // Four different payloads take ids 1 to 4, so the fifth gets 5. All media builders draw
        // from one shared counter.
        QTest::newRow("every media payload takes a new id")
            << PayloadBuilder([](CastReceiverChannel &, CastMediaChannel &m) {
                   m.buildLoad(u"u"_s, u"video/mp4"_s, std::nullopt, {}, u"F"_s);
                   m.buildPlay(1);
                   m.buildPause(1);
                   m.buildSeek(1, 1.5);
                   return m.buildGetStatus();
               })
            << u"{\"type\":\"GET_STATUS\",\"requestId\":5}"_s;
    }

    void payloads()
    {
        QFETCH(PayloadBuilder, build);
        QFETCH(QString, payload);
        // New channels for each row restart both counters, which is why the rows can expect ids
        // counted from 1 in whatever order they run.
        CastReceiverChannel receiver;
        CastMediaChannel media;
        const QString built = build(receiver, media);
        QCOMPARE(built, payload);
        // Also valid JSON, whatever order a reader keeps.
        QVERIFY(QJsonDocument::fromJson(built.toUtf8()).isObject());
    }

    void receiverStatus_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("transportId");
        QTest::addColumn<QString>("sessionId");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<double>("level");

        // Splices a fragment in after the request id and adds the closing brace of the whole
        // object. A fragment must therefore be empty or begin with a comma. Rows that expect a
        // refusal may leave out the remaining values, as those are not compared.
        const auto row = [](const char *name, const QByteArray &statusJson, bool parses, const QString &transport = {},
                            const QString &session = {}, const QString &app = {}, double level = 1.0) {
            QTest::newRow(name) << (QByteArray("{\"type\":\"RECEIVER_STATUS\",\"requestId\":1") + statusJson + '}')
                                << parses << transport << session << app << level;
        };
        // One application; the volume, or the end of the status, follows.
        const QByteArray app
            = R"(,"status":{"applications":[{"appId":"CC1AD845","transportId":"t-1","sessionId":"s-1"}])";
        row("an application and a volume",
            R"(,"status":{"applications":[{"appId":"CC1AD845","displayName":"Default Media Receiver","transportId":"t-1","sessionId":"s-1"}],"volume":{"level":0.25,"muted":false}})",
            true, u"t-1"_s, u"s-1"_s, u"CC1AD845"_s, 0.25);
        // The shared prefix leaves the status object open, so each row that uses it has to supply
        // the closing brace. A status without a volume is accepted and reports level 1.0.
        row("no volume: level 1.0", app + "}", true, u"t-1"_s, u"s-1"_s, u"CC1AD845"_s, 1.0);
        row("a volume without level", app + R"(,"volume":{"muted":true}})", true, u"t-1"_s, u"s-1"_s, u"CC1AD845"_s,
            1.0);
        row("an integer level is widened", app + R"(,"volume":{"level":1}})", true, u"t-1"_s, u"s-1"_s, u"CC1AD845"_s,
            1.0);
        // Position decides, not the app id: the first entry is reported even though the second has
        // the id used in the other rows.
        row("the first of two applications",
            R"(,"status":{"applications":[{"appId":"E8C28D3C","transportId":"t-b","sessionId":"s-b"},{"appId":"CC1AD845","transportId":"t-1","sessionId":"s-1"}]})",
            true, u"t-b"_s, u"s-b"_s, u"E8C28D3C"_s);
        row("no status", "", false);
        row("a status that is a list", R"(,"status":[])", false);
        row("no applications", R"(,"status":{"volume":{"level":0.5}})", false);
        row("an empty application list", R"(,"status":{"applications":[],"volume":{"level":0.5}})", false);
        row("applications that are no list", R"(,"status":{"applications":{}})", false);
        row("an application that is no object", R"(,"status":{"applications":["CC1AD845"]})", false);
        // The transport id, session id and app id are all required and must be strings. If one is
        // missing or has another type, the whole status is refused instead of being returned with
        // a gap.
        row("no transport id", R"(,"status":{"applications":[{"appId":"CC1AD845","sessionId":"s-1"}]})", false);
        row("a transport id that is a number",
            R"(,"status":{"applications":[{"appId":"CC1AD845","transportId":7,"sessionId":"s-1"}]})", false);
        row("no session id", R"(,"status":{"applications":[{"appId":"CC1AD845","transportId":"t-1"}]})", false);
        row("no app id", R"(,"status":{"applications":[{"transportId":"t-1","sessionId":"s-1"}]})", false);
        row("a null app id", R"(,"status":{"applications":[{"appId":null,"transportId":"t-1","sessionId":"s-1"}]})",
            false);
        // The volume may be absent, but a member of the wrong type is not replaced by its default.
        // It makes the whole status fail, and that holds for the muted flag too, though no column
        // compares its value.
        row("a level that is text", app + R"(,"volume":{"level":"0.5"}})", false);
        row("a muted flag that is text", app + R"(,"volume":{"muted":"no"}})", false);
        row("a volume that is no object", app + R"(,"volume":0.5})", false);
    }

    void receiverStatus()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, parses);
        const std::optional<ReceiverStatusInfo> status
            = CastReceiverChannel::parseReceiverStatus(json(payload.constData()));
        // Presence is compared first, and refused rows return here, because reading through an
        // empty optional is undefined behaviour.
        QCOMPARE(status.has_value(), parses);
        if (!parses)
            return;
        QTEST(status->transportId, "transportId");
        QTEST(status->sessionId, "sessionId");
        QTEST(status->appId, "appId");
        QTEST(status->volumeLevel, "level");
    }

    // The entries column holds the raw JSON of the status member. Duration and idle reason are
    // QVariant columns, so that an invalid variant can stand for a value that is absent.
    void mediaStatus_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<qint64>("mediaSessionId");
        QTest::addColumn<QString>("playerState");
        QTest::addColumn<double>("currentTime");
        QTest::addColumn<QVariant>("duration");
        QTest::addColumn<double>("level");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<QVariant>("idleReason");

        const auto row = [](const char *name, const char *entries, bool parses, qint64 id = 0,
                            const QString &state = {}, double time = 0.0, const QVariant &duration = {},
                            double level = 1.0, bool muted = false, const QVariant &idleReason = {}) {
            QTest::newRow(name) << QByteArray(entries) << parses << id << state << time << duration << level << muted
                                << idleReason;
        };
        row("every member",
            R"([{"mediaSessionId":3,"playbackRate":1,"playerState":"PLAYING","currentTime":12.3456,"media":{"contentId":"u","duration":596.5},"volume":{"level":0.5,"muted":true}}])",
            true, 3, u"PLAYING"_s, 12.3456, 596.5, 0.5, true);
        // With only the id and the player state given, the time is 0.0, the level 1.0, muted is
        // false, and duration and idle reason have no value.
        row("only the required members: the defaults", R"([{"mediaSessionId":1,"playerState":"BUFFERING"}])", true, 1,
            u"BUFFERING"_s);
        row("an idle reason", R"([{"mediaSessionId":2,"playerState":"IDLE","idleReason":"ERROR"}])", true, 2, u"IDLE"_s,
            0.0, {}, 1.0, false, u"ERROR"_s);
        row("an integer time is widened", R"([{"mediaSessionId":2,"playerState":"PAUSED","currentTime":12}])", true, 2,
            u"PAUSED"_s, 12.0);
        row("media without duration", R"([{"mediaSessionId":2,"playerState":"PLAYING","media":{"contentId":"u"}}])",
            true, 2, u"PLAYING"_s);
        // A null duration counts as no duration, whereas one written as text, further down,
        // refuses the whole status.
        row("a null duration", R"([{"mediaSessionId":2,"playerState":"PLAYING","media":{"duration":null}}])", true, 2,
            u"PLAYING"_s);
        row("only the first entry",
            R"([{"mediaSessionId":4,"playerState":"PAUSED"},{"mediaSessionId":5,"playerState":"PLAYING"}])", true, 4,
            u"PAUSED"_s);
        row("an empty status list", "[]", false);
        row("a status that is an object", R"({"mediaSessionId":1,"playerState":"PLAYING"})", false);
        row("an entry that is no object", "[7]", false);
        row("no media session id", R"([{"playerState":"PLAYING"}])", false);
        // Session ids are judged by value and not by spelling. 3.5 is refused, while 3.0 gives 3
        // and 3e2 gives 300.
        row("a real media session id", R"([{"mediaSessionId":3.5,"playerState":"PLAYING"}])", false);
        row("a media session id written with a zero fraction", R"([{"mediaSessionId":3.0,"playerState":"PLAYING"}])",
            true, 3, u"PLAYING"_s);
        row("a media session id with an exponent", R"([{"mediaSessionId":3e2,"playerState":"PLAYING"}])", true, 300,
            u"PLAYING"_s);
        // This value has no fractional part but is far beyond the range of qint64, so a range
        // check is needed besides the check for a whole number.
        row("a media session id beyond 64 bits", R"([{"mediaSessionId":1e300,"playerState":"PLAYING"}])", false);
        row("a media session id that is text", R"([{"mediaSessionId":"3","playerState":"PLAYING"}])", false);
        row("no player state", R"([{"mediaSessionId":3}])", false);
        row("a player state that is a number", R"([{"mediaSessionId":3,"playerState":1}])", false);
        row("a time that is text", R"([{"mediaSessionId":3,"playerState":"PLAYING","currentTime":"12"}])", false);
        row("a duration that is text", R"([{"mediaSessionId":3,"playerState":"PLAYING","media":{"duration":"9"}}])",
            false);
        row("media that is no object", R"([{"mediaSessionId":3,"playerState":"PLAYING","media":"u"}])", false);
        row("a level that is text", R"([{"mediaSessionId":3,"playerState":"PLAYING","volume":{"level":"1"}}])", false);
        row("a muted flag that is a number", R"([{"mediaSessionId":3,"playerState":"PLAYING","volume":{"muted":0}}])",
            false);
        row("an idle reason that is a number", R"([{"mediaSessionId":3,"playerState":"IDLE","idleReason":1}])", false);
    }

    void mediaStatus()
    {
        QFETCH(QByteArray, entries);
        QFETCH(bool, parses);
        const QByteArray payload = "{\"type\":\"MEDIA_STATUS\",\"status\":" + entries + '}';
        const std::optional<MediaStatusInfo> status = CastMediaChannel::parseMediaStatus(json(payload.constData()));
        QCOMPARE(status.has_value(), parses);
        if (!parses)
            return;
        QTEST(status->mediaSessionId, "mediaSessionId");
        QTEST(status->playerState, "playerState");
        QTEST(status->currentTime, "currentTime");
        QFETCH(QVariant, duration);
        // Comparing presence first catches both a missing value and an unexpected one. The value
        // itself is compared only when there is one.
        QCOMPARE(status->duration.has_value(), duration.isValid());
        if (status->duration)
            QCOMPARE(*status->duration, duration.toDouble());
        QTEST(status->volumeLevel, "level");
        QTEST(status->muted, "muted");
        QFETCH(QVariant, idleReason);
        QCOMPARE(status->idleReason.has_value(), idleReason.isValid());
        if (status->idleReason)
            QCOMPARE(*status->idleReason, idleReason.toString());
    }

    // The media table always writes a status member, so it cannot express its absence. That case
    // is covered here, for both parsers.
    void aMissingStatusMemberYieldsNone()
    {
        QVERIFY(!CastMediaChannel::parseMediaStatus(json(R"({"type":"MEDIA_STATUS"})")));
        QVERIFY(!CastReceiverChannel::parseReceiverStatus(json(R"({"type":"RECEIVER_STATUS"})")));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// below, after the class definition.
REELMONDE_GUILESS_TEST_CASE(TestCastMessages)
#include "test_cast_messages.moc"
