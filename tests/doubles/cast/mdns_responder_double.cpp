/*
 * Answers DNS-SD queries sent straight to a loopback UDP port, with the records of the services a
 * test has set up. Each datagram goes through readQuery, its questions are logged, and answerTo
 * builds one message that returns to the sender by unicast. WireWriter lays out that message front
 * to back and remembers where names begin, so later names can point to earlier ones. Because those
 * offsets count from the start of the message, the header space must be reserved first and filled
 * in last, once the record counts are known.
 */
#include "doubles/cast/mdns_responder_double.h"

#include <QHash>
#include <QNetworkDatagram>
#include <QtEndian>

#include <optional>

namespace {

// The double's own wire format writer, with compression against the names already written.
class WireWriter
{
public:
    void u16(quint16 value)
    {
        _bytes.append(char(value >> 8));
        _bytes.append(char(value));
    }
    void u32(quint32 value)
    {
        u16(quint16(value >> 16));
        u16(quint16(value));
    }

    // Writes labels until the rest of the name is already in the message, then ends with a pointer
    // to it. After "_googlecast._tcp.local" at offset 12, "TV._googlecast._tcp.local" takes the
    // label TV and the pointer 0xC00C. Dots separate labels, so a label cannot contain one.
    void name(const QByteArray &dotted)
    {
        QList<QByteArray> labels = dotted.split('.');
        // A trailing dot leaves an empty last label, which would otherwise be written as an early
        // end of the name.
        while (!labels.isEmpty() && labels.constLast().isEmpty())
            labels.removeLast();
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // Lower case makes names that differ only in case share one entry, as DNS compares
            // them that way.
            const QByteArray suffix = labels.mid(i).join('.').toLower();
            if (const auto known = _written.constFind(suffix); known != _written.cend()) {
                // A pointer ends the name by itself, so no zero byte follows it.
                u16(quint16(0xC000 | *known));
                return;
            }
            _written.insert(suffix, int(_bytes.size()));
            _bytes.append(char(labels.at(i).size()));
            _bytes.append(labels.at(i));
        }
        _bytes.append('\0');
    }

    /// Writes owner, type, class (cache-flush for unique records), TTL and the data that `data` writes.
    template<typename Data> void record(const QByteArray &owner, quint16 type, bool unique, quint32 ttl, Data data)
    {
        name(owner);
        u16(type);
        u16(unique ? 0x8001 : 0x0001);
        u32(ttl);
        // The data length depends on how far its names compress, so two bytes are held open and
        // filled in after the data is written. The 2 taken off below is this field itself.
        const qsizetype lengthAt = _bytes.size();
        u16(0);
        data();
        const qsizetype length = _bytes.size() - lengthAt - 2;
        _bytes[lengthAt] = char(length >> 8);
        _bytes[lengthAt + 1] = char(length);
    }

    void raw(const QByteArray &bytes) { _bytes.append(bytes); }
    QByteArray bytes() const { return _bytes; }

    /// A message starts with room for its header, so that compression offsets count from the start.
    void reserveHeader() { _bytes.append(QByteArray(12, '\0')); }
    // Overwrites the first twelve bytes, high byte first, so reserveHeader must have been called
    // before anything was written. Counts are cut to 16 bits.
    void patchHeader(quint16 id, quint16 flags, int questions, int answers, int authorities, int additionals)
    {
        const quint16 fields[] {
            id, flags, quint16(questions), quint16(answers), quint16(authorities), quint16(additionals)};
        for (int i = 0; i < 6; ++i) {
            _bytes[2 * i] = char(fields[i] >> 8);
            _bytes[2 * i + 1] = char(fields[i]);
        }
    }

private:
    QByteArray _bytes;
    QHash<QByteArray, int> _written;
};

// Reads the questions of a query; none for anything it does not understand.
std::optional<QList<MdnsResponderDouble::Question>> readQuery(const QByteArray &datagram, quint16 *id)
{
    // Twelve bytes is the fixed DNS header; the reads of the id, flags and question count below
    // rely on it.
    if (datagram.size() < 12)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(datagram.constData());
    *id = qFromBigEndian<quint16>(bytes);
    // The top flag bit marks a response, and only queries are answered.
    if (qFromBigEndian<quint16>(bytes + 2) & 0x8000)
        return std::nullopt;
    const int count = qFromBigEndian<quint16>(bytes + 4);
    qsizetype at = 12;
    QList<MdnsResponderDouble::Question> questions;
    for (int q = 0; q < count; ++q) {
        QList<QByteArray> labels;
        qsizetype cursor = at;
        // Where reading goes on after the name: just behind the first pointer, or behind the
        // closing zero when there is none. A pointer at offset 40 sets it to 42, wherever the
        // pointer leads.
        std::optional<qsizetype> after;
        for (int steps = 0;; ++steps) {
            // The step limit ends names whose pointers run in a circle, and the bounds check
            // covers pointers that lead outside the datagram.
            if (cursor >= datagram.size() || steps > 64)
                return std::nullopt;
            const int length = bytes[cursor];
            if ((length & 0xC0) == 0xC0) {
                if (cursor + 1 >= datagram.size())
                    return std::nullopt;
                if (!after)
                    after = cursor + 2;
                cursor = ((length & 0x3F) << 8) | bytes[cursor + 1];
                continue;
            }
            if (length == 0) {
                if (!after)
                    after = cursor + 1;
                break;
            }
            if (cursor + 1 + length > datagram.size())
                return std::nullopt;
            labels.append(datagram.mid(cursor + 1, length));
            cursor += 1 + length;
        }
        at = *after;
        if (at + 4 > datagram.size())
            return std::nullopt;
        // Only the type is kept; the class in the next two bytes is skipped, though the check
        // above requires it to be there.
        questions.append({labels.join('.'), qFromBigEndian<quint16>(bytes + at)});
        at += 4;
    }
    return questions;
}

QByteArray header(quint16 id, quint16 flags, int questions, int answers, int authorities, int additionals)
{
    WireWriter writer;
    writer.reserveHeader();
    writer.patchHeader(id, flags, questions, answers, authorities, additionals);
    return writer.bytes();
}

} // namespace

MdnsResponderDouble::MdnsResponderDouble(QObject *parent)
    : QObject(parent)
{
    connect(&_socket, &QUdpSocket::readyRead, this, &MdnsResponderDouble::onReadyRead);
}

// Binds to the loopback address and joins no multicast group, so a client has to send its queries
// to this port directly.
bool MdnsResponderDouble::listen(quint16 port)
{
    return _socket.bind(QHostAddress::LocalHost, port);
}

int MdnsResponderDouble::questionsFor(quint16 type) const
{
    return int(std::count_if(_questions.cbegin(), _questions.cend(),
                             [type](const Question &question) { return question.type == type; }));
}

// Fills in a service with the kind of TXT entries a Chromecast announces. What is not assigned
// here, such as addresses and TTL, keeps the defaults of Service.
MdnsResponderDouble::Service MdnsResponderDouble::chromecast(const QByteArray &instance, const QByteArray &id,
                                                             const QByteArray &friendlyName, quint16 port)
{
    Service service;
    service.instance = instance;
    service.host = id + ".local";
    service.port = port;
    service.txt = {"id=" + id,
                   "cd=5B1F3E2A9C0D4E6F8A7B6C5D4E3F2A1B",
                   "rm=",
                   "ve=05",
                   "md=Chromecast",
                   "ic=/setup/icon.png",
                   "fn=" + friendlyName,
                   "ca=201221",
                   "st=0",
                   "bs=FA8FCA3A1B2C",
                   "nf=1",
                   "rs="};
    return service;
}

// Builds datagrams for testing a client's parser. All carry the response flag, so readQuery would
// turn them away here.
QList<QByteArray> MdnsResponderDouble::malformedDatagrams()
{
    const QByteArray answerHeader = header(0, 0x8400, 0, 1, 0, 0);
    // A name whose pointer leads back to its own first label, and so on for ever.
    QByteArray loop = answerHeader;
    // The label starts at offset 12, right after the header, and the pointer 0xC00C leads back to
    // 12.
    loop.append("\x01"
                "a"
                "\xC0\x0C",
                4);
    loop.append(QByteArray(10, '\0'));
    // A name that points forwards, past itself.
    QByteArray forward = answerHeader;
    // The pointer stands at offset 12 and leads to 32, which lies within the zeros appended next.
    forward.append("\xC0\x20", 2);
    forward.append(QByteArray(30, '\0'));
    // A PTR record whose data is cut short.
    QByteArray truncated = answerHeader;
    truncated.append("\x0b_googlecast\x04_tcp\x05local\x00", 24);
    // The length field announces 0x20 = 32 bytes of data, but only five follow.
    truncated.append("\x00\x0c\x00\x01\x00\x00\x00\x78\x00\x20\x04half", 15);
    // 60,000 answers claimed in a few bytes.
    QByteArray counts = header(0, 0x8400, 0, 60000, 0, 0);
    counts.append(QByteArray(40, '\0'));
    // A name of five 63-byte labels, longer than a name may be.
    QByteArray overlong = answerHeader;
    // Five labels with their length bytes make 320 bytes, against the 255 that DNS allows for a
    // name.
    for (int i = 0; i < 5; ++i) {
        overlong.append(char(63));
        overlong.append(QByteArray(63, 'a'));
    }
    overlong.append(QByteArray(11, '\0'));
    return {loop, forward, truncated, counts, overlong};
}

void MdnsResponderDouble::onReadyRead()
{
    while (_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = _socket.receiveDatagram();
        quint16 id = 0;
        const auto questions = readQuery(datagram.data(), &id);
        if (!questions)
            continue;
        // Logged before the check below, so the current questions count towards the threshold.
        // With a threshold of 2 and one question per datagram, the first two go unanswered and the
        // third gets an answer. Silent mode still logs.
        _questions.append(*questions);
        if (!_silent && _questions.size() > _unanswered) {
            const QByteArray answer = answerTo(id, *questions);
            if (!answer.isEmpty()) {
                // The prefaces go out just before a real answer and only when there is one, so the
                // client meets them first.
                for (const QByteArray &preface : std::as_const(_preface))
                    _socket.writeDatagram(preface, datagram.senderAddress(), quint16(datagram.senderPort()));
                _socket.writeDatagram(answer, datagram.senderAddress(), quint16(datagram.senderPort()));
            }
        }
        Q_EMIT questionReceived();
    }
}

// Returns an empty array when no service matches, and the caller then sends nothing. Otherwise the
// sections must be written in the order questions, answers, additionals, since a reader tells them
// apart only by the header counts.
QByteArray MdnsResponderDouble::answerTo(quint16 id, const QList<Question> &questions) const
{
    WireWriter body;
    body.reserveHeader();
    // Questions first, as a unicast answer repeats them, so that the records compress against them.
    for (const Question &question : questions) {
        body.name(question.name);
        body.u16(question.type);
        body.u16(1);
    }
    int answers = 0;
    int additionals = 0;
    WireWriter *out = &body;
    const auto ptr = [out](const Service &service) {
        out->record(service.serviceType, typePtr, false, service.ttl, [&] { out->name(service.instanceName()); });
    };
    const auto srv = [out](const Service &service) {
        out->record(service.instanceName(), typeSrv, true, service.ttl, [&] {
            // SRV data starts with priority and weight, both 0 here, followed by the port and the
            // host.
            out->u16(0);
            out->u16(0);
            out->u16(service.port);
            out->name(service.host);
        });
    };
    const auto txt = [out](const Service &service) {
        out->record(service.instanceName(), typeTxt, true, service.ttl, [&] {
            for (const QByteArray &string : service.txt) {
                // Each TXT string follows a single length byte, so it can have at most 255 bytes.
                out->raw(QByteArray(1, char(string.size())));
                out->raw(string);
            }
        });
    };
    const auto addresses = [out](const Service &service) {
        // One A record per address, all under the same host name. The count is returned because a
        // service may have none or several.
        for (const QHostAddress &address : service.addresses)
            out->record(service.host, typeA, true, service.ttl, [&] { out->u32(address.toIPv4Address()); });
        return int(service.addresses.size());
    };

    // Additional records must wait until all answers are written, so the services are noted here.
    // The pointers stay valid because this method does not change the service list.
    QList<const Service *> additionalFor;
    for (const Question &question : questions) {
        for (const Service &service : _services) {
            if (question.type == typePtr && question.name.compare(service.serviceType, Qt::CaseInsensitive) == 0) {
                ptr(service);
                ++answers;
                additionalFor.append(&service);
            } else if (question.type == typeSrv
                       && question.name.compare(service.instanceName(), Qt::CaseInsensitive) == 0) {
                srv(service);
                ++answers;
            } else if (question.type == typeTxt
                       && question.name.compare(service.instanceName(), Qt::CaseInsensitive) == 0) {
                txt(service);
                ++answers;
            } else if (question.type == typeA && question.name.compare(service.host, Qt::CaseInsensitive) == 0) {
                answers += addresses(service);
            }
        }
    }
    if (answers == 0)
        return {};
    if (_additionalRecords) {
        // Gives a client that asked for PTR everything it needs in one message. One matching
        // service with one address makes 1 answer and 3 additionals: SRV, TXT and A.
        for (const Service *service : std::as_const(additionalFor)) {
            srv(*service);
            txt(*service);
            additionals += 2 + addresses(*service);
        }
    }
    // 0x8400 marks the message as a response and as authoritative. The id repeats that of the
    // query, so the client can match the two.
    body.patchHeader(id, 0x8400, int(questions.size()), answers, 0, additionals);
    return body.bytes();
}
