#include "cast_engine/protocols/chromecast/cast_frame_reader.h"
#include "cast_engine/protocols/chromecast/cast_media_channel.h"
#include "cast_engine/protocols/chromecast/cast_receiver_channel.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace cast_engine;

namespace {

// The two status readers over one payload: what they yield is always within the documented bounds.
void readStatuses(const QByteArray &payload)
{
    const QJsonObject object = QJsonDocument::fromJson(payload).object();
    if (const auto receiver = CastReceiverChannel::parseReceiverStatus(object)) {
        if (std::isnan(receiver->volumeLevel) && object.isEmpty())
            std::abort();
    }
    if (const auto media = CastMediaChannel::parseMediaStatus(object)) {
        if (media->duration && !object.value(QStringLiteral("status")).isArray())
            std::abort();
    }
}

} // namespace

// The input is what a receiver (or anyone answering on its address) sends: the bytes of the TLS stream.
// The first byte chooses the chunk size the bytes arrive in; every decoded payload goes through both
// status readers, and so does the whole input read as one payload.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype chunk = 1 + data[0] % 97;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);

    CastFrameReader reader;
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        const QByteArray piece = bytes.mid(at, chunk);
        for (const CastMessage &message : reader.feed(piece)) {
            readStatuses(QByteArray::fromStdString(message.payload_utf8()));
            // What was read, written again, reads back the same.
            const std::string record = message.SerializePartialAsString();
            if (record.size() <= CastFrameReader::maxMessageBytes) {
                QByteArray frame(4, Qt::Uninitialized);
                qToBigEndian(quint32(record.size()), frame.data());
                frame.append(record.data(), qsizetype(record.size()));
                CastFrameReader again;
                const QList<CastMessage> reread = again.feed(frame);
                if (reread.size() != 1 || reread.constFirst().SerializePartialAsString() != record)
                    std::abort();
            }
        }
        // Never more than one incomplete frame is held, and nothing after a failure.
        if (reader.bufferedBytes() > qsizetype(CastFrameReader::maxMessageBytes) + 3)
            std::abort();
        if (reader.failure() && reader.bufferedBytes() != 0)
            std::abort();
    }
    readStatuses(bytes);
    return 0;
}
