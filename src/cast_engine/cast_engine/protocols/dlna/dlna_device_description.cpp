/*
 * Turns a renderer's XML description into the few fields a session needs, and those fields into a
 * CastDevice. Parsing first settles a base URL, then walks the service blocks, resolving each
 * control URL against that base and testing the result against the host of the location. The
 * conversion takes address and port from the location, and the optional fields travel as metadata.
 */
#include "cast_engine/protocols/dlna/dlna_device_description.h"

#include "cast_engine/protocols/dlna/dlna_soap_parser.h"

#include <QHostAddress>
#include <QUrl>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

/// Whether `url` may be contacted for a renderer whose description came from `location`.
bool isOnLocationHost(const QUrl &url, const QUrl &location)
{
    // The port is not compared, so a control URL on port 8080 passes for a location on port 80 of
    // the same host.
    return url.isValid() && url.scheme() == u"http"_s && !url.host().isEmpty()
        && url.host().compare(location.host(), Qt::CaseInsensitive) == 0;
}

// Path and query are left out, so relative control URLs start at the root: with a location path of
// "/desc/root.xml", "control/av" becomes "/control/av".
QUrl originOf(const QUrl &url)
{
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port());
    return origin;
}

} // namespace

DlnaDeviceDescription DlnaDeviceDescription::parse(const QString &document, const QString &location)
{
    DlnaDeviceDescription description;
    description.location = location;
    description.friendlyName = DlnaSoapParser::extractElement(document, u"friendlyName"_s).value_or(u"Unknown"_s);
    description.manufacturer = DlnaSoapParser::extractElement(document, u"manufacturer"_s);
    description.modelName = DlnaSoapParser::extractElement(document, u"modelName"_s);
    description.udn = DlnaSoapParser::extractElement(document, u"UDN"_s).value_or(QString());

    const QUrl locationUrl(location);
    QUrl base = originOf(locationUrl);
    if (const auto urlBase = DlnaSoapParser::extractElement(document, u"URLBase"_s)) {
        const QUrl candidate(*urlBase);
        if (isOnLocationHost(candidate, locationUrl))
            base = candidate;
    }

    constexpr QStringView open = u"<service>";
    constexpr QStringView close = u"</service>";
    qsizetype from = 0;
    // The search position moves past the closing tag before a block is judged, so a skipped block
    // cannot be found again. The opening text includes ">", which keeps "<serviceList>" from
    // matching. A block without its closing tag ends the scan.
    while (true) {
        const qsizetype start = document.indexOf(open, from, Qt::CaseInsensitive);
        if (start < 0)
            break;
        const qsizetype end = document.indexOf(close, start + open.size(), Qt::CaseInsensitive);
        if (end < 0)
            break;
        from = end + close.size();
        const QString block = document.mid(start + open.size(), end - start - open.size());
        const auto serviceType = DlnaSoapParser::extractElement(block, u"serviceType"_s);
        const auto controlUrl = DlnaSoapParser::extractElement(block, u"controlURL"_s);
        if (!serviceType || !controlUrl)
            continue;
        const bool absolute = controlUrl->startsWith(u"http://"_s) || controlUrl->startsWith(u"https://"_s);
        const QUrl resolved = absolute ? QUrl(*controlUrl) : base.resolved(QUrl(*controlUrl));
        // Tested after resolving, because a reference such as "//host/path" counts as relative
        // above and still replaces the host. An https URL is dropped here too.
        if (!isOnLocationHost(resolved, locationUrl))
            continue;
        const QString url = resolved.toString();
        // When two services of one kind pass, the later one's URL stays.
        if (serviceType->contains(u"AVTransport"_s))
            description.avTransportControlUrl = url;
        else if (serviceType->contains(u"RenderingControl"_s))
            description.renderingControlUrl = url;
        else if (serviceType->contains(u"ConnectionManager"_s))
            description.connectionManagerControlUrl = url;
    }
    return description;
}

CastDevice DlnaDeviceDescription::toCastDevice() const
{
    const QUrl url(location);
    QHostAddress address;
    // setAddress parses literal addresses and looks up no names, so a host name ends in the
    // exception.
    if (!address.setAddress(url.host()))
        throw std::invalid_argument("the renderer's location host is not an IP address");
    QMap<QString, QString> metadata;
    const auto put = [&metadata](const QString &key, const std::optional<QString> &value) {
        if (value)
            metadata.insert(key, *value);
    };
    put(u"avTransportControlUrl"_s, avTransportControlUrl);
    put(u"renderingControlUrl"_s, renderingControlUrl);
    put(u"connectionManagerControlUrl"_s, connectionManagerControlUrl);
    put(u"manufacturer"_s, manufacturer);
    put(u"modelName"_s, modelName);
    // A location without an explicit port gives 80.
    return CastDevice(udn, friendlyName, CastProtocol::Dlna, address, url.port(80), metadata);
}

} // namespace cast_engine
