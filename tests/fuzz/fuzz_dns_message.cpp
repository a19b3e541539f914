#include "cast_engine/core/mdns/dns_format_error.h"
#include "cast_engine/core/mdns/dns_message_codec.h"
#include "cast_engine/core/mdns/mdns_record_cache.h"
#include "cast_engine/core/mdns/mdns_service_info.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

using namespace cast_engine;

// The input is an mDNS datagram, which anyone on the LAN can send us. A datagram the decoder takes must
// write back and read again to the same message, and go through the cache and the TXT reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    DnsMessage message;
    try {
        message = DnsMessageCodec::decode(datagram);
    } catch (const DnsFormatError &) {
        return 0;
    }
    if (!(DnsMessageCodec::decode(DnsMessageCodec::encode(message)) == message))
        std::abort();

    std::chrono::milliseconds now {0};
    MdnsRecordCache cache(8, [&now] { return now; });
    QMap<QString, QString> txt;
    for (const auto *section : {&message.answers, &message.authorities, &message.additionals}) {
        for (const DnsRecord &record : *section) {
            cache.insert(record);
            now += std::chrono::milliseconds(700);
            if (cache.size() > 8)
                std::abort();
            if (record.type == DnsRecordType::Txt)
                MdnsServiceInfo::readTxtRecord(record.text(), txt);
            if (record.name.wireLength() > DnsName::maxWireBytes || record.target.wireLength() > DnsName::maxWireBytes)
                std::abort();
            for (const DnsRecord &held : cache.find(record.type, record.name)) {
                if (held.ttl == 0)
                    std::abort();
            }
        }
    }
    return 0;
}
