/*
 * Turns a DnsMessage into a datagram and back. Encoding runs one Writer over the header, the
 * questions and then the three record sections; the Writer remembers where name suffixes lie so
 * that later names can point at earlier ones. Decoding runs one Reader over the datagram, with a
 * single position that moves on past each field once its bytes are known to be there. Both sides
 * split the class field into a 15-bit class and a flag. Both raise DnsFormatError for what cannot
 * be written or parsed, so the caller gets a whole result or none.
 */
#include "cast_engine/core/mdns/dns_message_codec.h"

#include "cast_engine/core/mdns/dns_format_error.h"

#include <QHash>
#include <QtEndian>

#include <optional>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// The class field's top bit is the mDNS unicast-response bit in a question and the cache-flush bit in
// a record.
constexpr quint16 classTopBit = 0x8000;
// Both top bits set mark a pointer and both clear mark a plain label length, which leaves six bits
// for the length.
constexpr quint8 pointerTag = 0xC0;
// A pointer's offset has the 14 bits left beside the tag.
constexpr int largestPointerTarget = 0x3FFF;
// Name (the root at least), type and class.
constexpr int smallestQuestionBytes = 1 + 4;
// Name, type, class, TTL and data length.
constexpr int smallestRecordBytes = 1 + 10;

// Appends big-endian fields to one buffer. The offsets in _suffixes count from the start of that
// buffer, so a Writer serves one message only and the header must go through it as well.
class Writer
{
public:
    void u8(quint8 value) { _bytes.append(char(value)); }
    void u16(quint16 value)
    {
        u8(quint8(value >> 8));
        u8(quint8(value));
    }
    void u32(quint32 value)
    {
        u16(quint16(value >> 16));
        u16(quint16(value));
    }
    // Overwrites two bytes that must already have been written; it does not grow the buffer.
    void patchU16(qsizetype at, quint16 value)
    {
        _bytes[at] = char(value >> 8);
        _bytes[at + 1] = char(value);
    }
    qsizetype size() const { return _bytes.size(); }

    // Writes labels until the rest of the name is already in the buffer, then ends with a pointer
    // to it. After "a.local" at offset 12, "local" is known at offset 14, so "b.local" becomes the
    // label "b" and the bytes 0xC0 0x0E.
    void name(const DnsName &name)
    {
        const QList<QByteArray> &labels = name.labels();
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // The key includes the closing zero, so a match is a whole tail of an earlier name. It
            // also folds case, so a compressed name reads back in the spelling written first.
            const QByteArray suffix = DnsName(labels.mid(i)).key();
            if (const auto known = _suffixes.constFind(suffix); known != _suffixes.cend()) {
                u16(quint16((pointerTag << 8) | *known));
                return;
            }
            // A suffix that starts beyond a pointer's reach is written in full but not remembered.
            if (_bytes.size() <= largestPointerTarget)
                _suffixes.insert(suffix, int(_bytes.size()));
            // DnsName keeps labels to 63 bytes, so the tag bits stay clear and the length cannot
            // be read as a pointer.
            u8(quint8(labels.at(i).size()));
            _bytes.append(labels.at(i));
        }
        // Reached only when no suffix matched; the root name is this byte alone.
        u8(0);
    }

    void question(const DnsQuestion &question)
    {
        name(question.name);
        u16(quint16(question.type));
        // A top bit already set in recordClass is dropped, so the flag alone decides it: class 1
        // with unicastResponse goes out as 0x8001.
        u16(quint16((question.recordClass & ~classTopBit) | (question.unicastResponse ? classTopBit : 0)));
    }

    void record(const DnsRecord &record)
    {
        name(record.name);
        u16(quint16(record.type));
        u16(quint16((record.recordClass & ~classTopBit) | (record.cacheFlush ? classTopBit : 0)));
        u32(record.ttl);
        // Compression makes the size of a name in the data unknown until it is written, so the
        // length is left as zero here and patched afterwards.
        const qsizetype lengthAt = _bytes.size();
        u16(0);
        const qsizetype dataStart = _bytes.size();
        switch (record.type) {
        case DnsRecordType::A:
            u32(record.ipv4);
            break;
        case DnsRecordType::Ptr:
            name(record.target);
            break;
        case DnsRecordType::Srv:
            u16(record.priority);
            u16(record.weight);
            u16(record.port);
            name(record.target);
            break;
        case DnsRecordType::Txt:
            for (const QByteArray &string : record.strings) {
                // The length prefix is one byte, so 255 is the most it can state.
                if (string.size() > 255)
                    throw DnsFormatError(u"a TXT string of %1 bytes"_s.arg(string.size()));
                u8(quint8(string.size()));
                _bytes.append(string);
            }
            break;
        default:
            // A type without its own case goes out as its raw bytes, with no compression of names
            // inside it.
            _bytes.append(record.rawData);
            break;
        }
        const qsizetype dataLength = _bytes.size() - dataStart;
        // Without this check the cast below would wrap, and 65536 bytes would be declared as 0.
        if (dataLength > 0xFFFF)
            throw DnsFormatError(u"record data of %1 bytes"_s.arg(dataLength));
        patchU16(lengthAt, quint16(dataLength));
    }

    // Must be the last call: the buffer moves out while _suffixes still holds offsets into it.
    QByteArray take() { return std::move(_bytes); }

private:
    QByteArray _bytes;
    // Offsets of the name suffixes already written, by their case-folded wire form.
    QHash<QByteArray, int> _suffixes;
};

// Holds a view of the datagram, which must outlive the Reader. Labels and byte strings are copied
// out, so the results do not depend on it.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : _bytes(bytes)
    {
    }

    qsizetype position() const { return _position; }
    qsizetype remaining() const { return _bytes.size() - _position; }

    quint8 u8()
    {
        need(1);
        return quint8(_bytes[_position++]);
    }
    quint16 u16()
    {
        need(2);
        // Names of any length leave fields at odd offsets; qFromBigEndian reads from an unaligned
        // address.
        const auto value = qFromBigEndian<quint16>(_bytes.data() + _position);
        _position += 2;
        return value;
    }
    quint32 u32()
    {
        need(4);
        const auto value = qFromBigEndian<quint32>(_bytes.data() + _position);
        _position += 4;
        return value;
    }
    QByteArray bytes(qsizetype count)
    {
        need(count);
        const QByteArray value = _bytes.sliced(_position, count).toByteArray();
        _position += count;
        return value;
    }

    /// Reads the name at the current position; the position moves past it (past its first pointer when
    /// compressed). `end` bounds the name's bytes at the current position.
    DnsName name(qsizetype end)
    {
        QList<QByteArray> labels;
        // Starts at one for the closing zero. Pointer bytes are not counted, so this is the
        // uncompressed length.
        int wireLength = 1;
        int pointers = 0;
        qsizetype at = _position;
        // Everything at or after the floor belongs to the name being read; a pointer must go below it,
        // so every jump goes strictly backwards and no chain of pointers can loop.
        qsizetype floor = _position;
        // Inside record data this is the end of the record, so a name there cannot take bytes from
        // the next one.
        qsizetype limit = end;
        std::optional<qsizetype> resumeAt;
        while (true) {
            if (at >= limit)
                throw DnsFormatError(u"a domain name runs past its end"_s);
            const auto length = quint8(_bytes[at]);
            if ((length & pointerTag) == pointerTag) {
                if (at + 1 >= limit)
                    throw DnsFormatError(u"a compression pointer runs past its end"_s);
                // The low 14 bits of the two bytes: 0xC0 0x0E gives offset 14.
                const qsizetype target = ((length & ~pointerTag) << 8) | quint8(_bytes[at + 1]);
                if (target >= floor)
                    throw DnsFormatError(u"a compression pointer that does not point backwards"_s);
                // Backward jumps end by themselves; the limit bounds the work one name can cost.
                // The seventeenth pointer raises.
                if (++pointers > DnsMessageCodec::maxPointersPerName)
                    throw DnsFormatError(u"too many compression pointers in one name"_s);
                // Only the first pointer settles where reading goes on, as later ones lie in bytes
                // reached by a jump.
                if (!resumeAt)
                    resumeAt = at + 2;
                floor = target;
                at = target;
                // What a pointer reaches lies before it, inside the datagram.
                limit = _bytes.size();
                continue;
            }
            // Exactly one of the two top bits is set here, which is neither a label nor a pointer.
            if (length & pointerTag)
                throw DnsFormatError(u"an extended label type"_s);
            if (length == 0) {
                if (!resumeAt)
                    resumeAt = at + 1;
                break;
            }
            // A label may end right at the limit; the next turn then finds no byte to close the
            // name and raises.
            if (at + 1 + length > limit)
                throw DnsFormatError(u"a label runs past its end"_s);
            wireLength += 1 + length;
            if (wireLength > DnsName::maxWireBytes)
                throw DnsFormatError(u"a domain name longer than 255 bytes"_s);
            labels.append(_bytes.sliced(at + 1, length).toByteArray());
            at += 1 + length;
        }
        // The loop is left only at a zero byte, where resumeAt has been set either by the first
        // pointer or by that byte.
        _position = *resumeAt;
        return DnsName(std::move(labels));
    }

    DnsQuestion question()
    {
        DnsQuestion question;
        question.name = name(_bytes.size());
        question.type = DnsRecordType(u16());
        const quint16 recordClass = u16();
        question.recordClass = recordClass & ~classTopBit;
        question.unicastResponse = recordClass & classTopBit;
        return question;
    }

    // Reads the fixed fields, then lets the type decide how the data is read. Whatever the case,
    // the position must finish on the declared end.
    DnsRecord record()
    {
        DnsRecord record;
        record.name = name(_bytes.size());
        record.type = DnsRecordType(u16());
        const quint16 recordClass = u16();
        record.recordClass = recordClass & ~classTopBit;
        record.cacheFlush = recordClass & classTopBit;
        const quint32 ttl = u32();
        // A TTL with the top bit set counts as zero.
        record.ttl = ttl > 0x7FFFFFFF ? 0 : ttl;
        const quint16 dataLength = u16();
        // Puts the end inside the datagram; name() relies on that, because it checks its bytes
        // against the given end only.
        need(dataLength);
        const qsizetype end = _position + dataLength;
        switch (record.type) {
        case DnsRecordType::A:
            if (dataLength != 4)
                throw DnsFormatError(u"an address record of %1 bytes"_s.arg(dataLength));
            record.ipv4 = u32();
            break;
        case DnsRecordType::Ptr:
            record.target = name(end);
            break;
        case DnsRecordType::Srv:
            // Three 16-bit fields and the shortest name, the root's single byte, make seven.
            if (dataLength < 7)
                throw DnsFormatError(u"a service record of %1 bytes"_s.arg(dataLength));
            record.priority = u16();
            record.weight = u16();
            record.port = u16();
            record.target = name(end);
            break;
        case DnsRecordType::Txt:
            // The data 03 61 3D 31 gives the one string "a=1". Data of length zero gives no
            // strings.
            while (_position < end) {
                const quint8 length = u8();
                // bytes() checks only against the datagram, so a string reaching into the next
                // record has to be caught here.
                if (_position + length > end)
                    throw DnsFormatError(u"a TXT string runs past its record"_s);
                record.strings.append(bytes(length));
            }
            break;
        default:
            record.rawData = bytes(dataLength);
            break;
        }
        // A name may close before the declared end, in a PTR or SRV record; going on from there
        // would misread what follows.
        if (_position != end)
            throw DnsFormatError(u"record data shorter than its declared length"_s);
        return record;
    }

private:
    void need(qsizetype count) const
    {
        // Compares with the bytes left instead of adding to the position, so a large count cannot
        // overflow the sum.
        if (count < 0 || count > remaining())
            throw DnsFormatError(u"the message is truncated"_s);
    }

    QByteArrayView _bytes;
    qsizetype _position = 0;
};

} // namespace

QByteArray DnsMessageCodec::encode(const DnsMessage &message)
{
    // Each header count has 16 bits.
    if (message.questions.size() > 0xFFFF || message.answers.size() > 0xFFFF || message.authorities.size() > 0xFFFF
        || message.additionals.size() > 0xFFFF)
        throw DnsFormatError(u"too many entries for one message"_s);
    Writer writer;
    writer.u16(message.id);
    writer.u16(message.flags);
    writer.u16(quint16(message.questions.size()));
    writer.u16(quint16(message.answers.size()));
    writer.u16(quint16(message.authorities.size()));
    writer.u16(quint16(message.additionals.size()));
    for (const DnsQuestion &question : message.questions)
        writer.question(question);
    // Nothing on the wire separates the sections, so they must follow in the order of the counts
    // above.
    for (const auto *section : {&message.answers, &message.authorities, &message.additionals}) {
        for (const DnsRecord &record : *section)
            writer.record(record);
    }
    return writer.take();
}

DnsMessage DnsMessageCodec::decode(QByteArrayView datagram)
{
    Reader reader(datagram);
    // With twelve bytes present, the six header reads below cannot fail.
    if (datagram.size() < headerBytes)
        throw DnsFormatError(u"a message shorter than its header"_s);
    DnsMessage message;
    message.id = reader.u16();
    message.flags = reader.u16();
    const int questionCount = reader.u16();
    const int answerCount = reader.u16();
    const int authorityCount = reader.u16();
    const int additionalCount = reader.u16();
    // Refuses inflated counts before the reserve calls allocate for them: 65535 answers would need
    // at least 65535 * 11 = 720885 bytes after the header.
    const qint64 smallest = qint64(questionCount) * smallestQuestionBytes
        + qint64(answerCount + authorityCount + additionalCount) * smallestRecordBytes;
    if (smallest > reader.remaining())
        throw DnsFormatError(u"the header counts more entries than the message holds"_s);

    message.questions.reserve(questionCount);
    for (int i = 0; i < questionCount; ++i)
        message.questions.append(reader.question());
    const std::pair<QList<DnsRecord> *, int> sections[] {{&message.answers, answerCount},
                                                         {&message.authorities, authorityCount},
                                                         {&message.additionals, additionalCount}};
    for (const auto &[records, count] : sections) {
        records->reserve(count);
        for (int i = 0; i < count; ++i)
            records->append(reader.record());
    }
    return message;
}

} // namespace cast_engine
