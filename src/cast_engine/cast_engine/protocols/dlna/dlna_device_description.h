#pragma once

#include "cast_engine/core/cast_device.h"

#include <QString>

#include <optional>

namespace cast_engine {

/// What discovery reads from a renderer's UPnP device description, and what the session needs of it.
///
/// The document comes from whoever answered a search, so its URLs are not trusted: URLBase and every
/// control URL count only when their scheme is http and their host is the host of the document's own
/// location; any other is dropped, as if the document did not name it.
class DlnaDeviceDescription
{
public:
    QString friendlyName = QStringLiteral("Unknown");
    std::optional<QString> manufacturer;
    std::optional<QString> modelName;
    QString udn;
    std::optional<QString> avTransportControlUrl;
    std::optional<QString> renderingControlUrl;
    std::optional<QString> connectionManagerControlUrl;
    /// The URL the document was fetched from.
    QString location;

    /// Reads the document by text matching (see DlnaSoapParser::extractElement); never fails.
    static DlnaDeviceDescription parse(const QString &document, const QString &location);
    /// The receiver: id the UDN, name the friendly name, address and port of the location, the control
    /// URLs and model in its metadata. Throws std::invalid_argument when the location's host is not an
    /// IP address.
    CastDevice toCastDevice() const;
};

} // namespace cast_engine
