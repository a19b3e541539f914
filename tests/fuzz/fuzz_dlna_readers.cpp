#include "cast_engine/protocols/dlna/dlna_device_description.h"
#include "cast_engine/protocols/dlna/dlna_soap_parser.h"
#include "cast_engine/protocols/dlna/ssdp_message.h"

#include <QString>
#include <QUrl>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

using namespace cast_engine;

// The input is read as an SSDP answer, as a device description and as a SOAP answer, the three texts a
// renderer or anyone on the LAN can send us.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const SsdpResponse answer = SsdpMessage::parseResponse(QString::fromLatin1(bytes));
    if (const auto uuid = SsdpMessage::extractUuid(answer.usn); uuid && uuid->contains(QStringLiteral("::")))
        std::abort();

    const QString text = QString::fromUtf8(bytes);
    const QString location = QStringLiteral("http://192.168.1.20:49152/description.xml");
    const DlnaDeviceDescription description = DlnaDeviceDescription::parse(text, location);
    // No control URL may lead anywhere but to the renderer that sent the document.
    for (const auto &url : {description.avTransportControlUrl, description.renderingControlUrl,
                            description.connectionManagerControlUrl}) {
        if (url
            && (QUrl(*url).scheme() != QStringLiteral("http") || QUrl(*url).host() != QStringLiteral("192.168.1.20")))
            std::abort();
    }
    if (description.toCastDevice().addressText() != QStringLiteral("192.168.1.20"))
        std::abort();
    try {
        DlnaDeviceDescription::parse(text, text.left(200)).toCastDevice();
    } catch (const std::invalid_argument &) {
    }

    const DlnaPositionInfo position = DlnaSoapParser::parsePositionInfo(text);
    if (position.position.count() < 0 || position.duration.count() < 0)
        std::abort();
    DlnaSoapParser::parseTransportInfo(text);
    DlnaSoapParser::parseVolume(text);
    return 0;
}
