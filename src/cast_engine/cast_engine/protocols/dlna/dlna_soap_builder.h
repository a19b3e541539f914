#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace cast_engine {

/// The SOAP request texts of the UPnP AV actions the DLNA session sends: no white space between tags,
/// arguments in the order the services define. No state.
class DlnaSoapBuilder
{
public:
    DlnaSoapBuilder() = delete;

    static constexpr QStringView avTransportService = u"urn:schemas-upnp-org:service:AVTransport:1";
    static constexpr QStringView renderingControlService = u"urn:schemas-upnp-org:service:RenderingControl:1";

    /// CurrentURI holds `url` escaped once; CurrentURIMetaData holds the DIDL-Lite item escaped once more,
    /// so the title and URL inside it end up escaped twice. `size` becomes the res element's size
    /// attribute (local files only).
    static QString buildSetAVTransportURI(const QString &url, const QString &protocolInfo, std::optional<qint64> size,
                                          const QString &title);
    static QString buildPlay();
    static QString buildPause();
    static QString buildStop();
    /// Unit REL_TIME, the target as hours, minutes and seconds of at least two digits each.
    static QString buildSeek(std::chrono::milliseconds position);
    static QString buildGetPositionInfo();
    static QString buildGetTransportInfo();
    static QString buildGetVolume();

    /// The SOAP 1.1 envelope around one action element `u:<action>` of `serviceType`.
    static QString wrapSoap(QStringView serviceType, const QString &action, const QString &arguments);
    /// "&" first, then "<", ">", the double quote and "'".
    static QString escapeXml(const QString &text);
    /// The DIDL-Lite text of one video item, without XML declaration.
    static QString didlLite(const QString &url, const QString &protocolInfo, std::optional<qint64> size,
                            const QString &title);
};

} // namespace cast_engine
