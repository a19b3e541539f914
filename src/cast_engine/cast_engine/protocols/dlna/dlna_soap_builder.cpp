/*
 * Builds the SOAP bodies as plain strings, from the inside out: element makes the arguments,
 * avTransport or wrapSoap puts them in an action and envelope, and didlLite supplies the metadata
 * carried inside SetAVTransportURI. Escaping is left to whoever inserts free text, so each layer
 * must be escaped exactly once, at the point where it goes into the next.
 */
#include "cast_engine/protocols/dlna/dlna_soap_builder.h"

#include "cast_engine/utils/network_utils.h"

using namespace Qt::StringLiterals;

namespace cast_engine {

namespace {

// Inserts the value as it stands, because some callers pass text that is already escaped; free
// text must go through escapeXml first.
QString element(const QString &name, const QString &value)
{
    return u'<' + name + u'>' + value + u"</"_s + name + u'>';
}

QString instanceOnly()
{
    // Every action built here addresses instance 0.
    return element(u"InstanceID"_s, u"0"_s);
}

QString avTransport(const QString &action, const QString &arguments)
{
    return DlnaSoapBuilder::wrapSoap(DlnaSoapBuilder::avTransportService, action, arguments);
}

} // namespace

// The action name goes into both the opening and the closing tag. The arguments are inserted
// unchanged, so they must already be well-formed XML.
QString DlnaSoapBuilder::wrapSoap(QStringView serviceType, const QString &action, const QString &arguments)
{
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Body><u:"_s
        + action + u" xmlns:u=\""_s + serviceType + u"\">"_s + arguments + u"</u:"_s + action
        + u"></s:Body></s:Envelope>"_s;
}

QString DlnaSoapBuilder::escapeXml(const QString &text)
{
    QString escaped = text;
    // Must come first: after the other replacements it would also hit their ampersands and turn
    // &lt; into &amp;lt;.
    escaped.replace(u'&', u"&amp;"_s);
    escaped.replace(u'<', u"&lt;"_s);
    escaped.replace(u'>', u"&gt;"_s);
    escaped.replace(u'"', u"&quot;"_s);
    escaped.replace(u'\'', u"&apos;"_s);
    return escaped;
}

QString DlnaSoapBuilder::didlLite(const QString &url, const QString &protocolInfo, std::optional<qint64> size,
                                  const QString &title)
{
    QString res = u"<res protocolInfo=\""_s + protocolInfo + u'"';
    // Without a size the attribute is left out altogether, as for HLS streams and remote files,
    // rather than announced as 0.
    if (size)
        res += u" size=\""_s + QString::number(*size) + u'"';
    res += u'>' + escapeXml(url) + u"</res>"_s;
    // The sec and pv vendor namespaces are the ones Samsung and PacketVideo renderers expect to see.
    return u"<DIDL-Lite xmlns=\"urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:upnp=\"urn:schemas-upnp-org:metadata-1-0/upnp/\" "
           "xmlns:sec=\"http://www.sec.co.kr/\" xmlns:pv=\"http://www.pv.com/pvns/\">"
           "<item id=\"0\" parentID=\"0\" restricted=\"0\">"_s
        + element(u"dc:title"_s, escapeXml(title)) + element(u"upnp:class"_s, u"object.item.videoItem"_s) + res
        + u"</item></DIDL-Lite>"_s;
}

QString DlnaSoapBuilder::buildSetAVTransportURI(const QString &url, const QString &protocolInfo,
                                                std::optional<qint64> size, const QString &title)
{
    // The metadata is a document carried as text inside another. A title "A & B" becomes "A &amp;
    // B" in the DIDL-Lite item and "A &amp;amp; B" in the request; the renderer undoes one layer
    // reading the SOAP body and the second reading the item.
    const QString metadata = didlLite(url, protocolInfo, size, title);
    return avTransport(u"SetAVTransportURI"_s,
                       instanceOnly() + element(u"CurrentURI"_s, escapeXml(url))
                           + element(u"CurrentURIMetaData"_s, escapeXml(metadata)));
}

QString DlnaSoapBuilder::buildPlay()
{
    return avTransport(u"Play"_s, instanceOnly() + element(u"Speed"_s, u"1"_s));
}

QString DlnaSoapBuilder::buildPause()
{
    return avTransport(u"Pause"_s, instanceOnly());
}

QString DlnaSoapBuilder::buildStop()
{
    return avTransport(u"Stop"_s, instanceOnly());
}

QString DlnaSoapBuilder::buildSeek(std::chrono::milliseconds position)
{
    // The target counts from the start of the track: 90 s is sent as 00:01:30.
    return avTransport(u"Seek"_s,
                       instanceOnly() + element(u"Unit"_s, u"REL_TIME"_s)
                           + element(u"Target"_s, NetworkUtils::formatDuration(position)));
}

QString DlnaSoapBuilder::buildGetPositionInfo()
{
    return avTransport(u"GetPositionInfo"_s, instanceOnly());
}

QString DlnaSoapBuilder::buildGetTransportInfo()
{
    return avTransport(u"GetTransportInfo"_s, instanceOnly());
}

QString DlnaSoapBuilder::buildGetVolume()
{
    // Belongs to RenderingControl, not AVTransport, so it bypasses the avTransport helper and must
    // be sent to the rendering control URL.
    return wrapSoap(renderingControlService, u"GetVolume"_s, instanceOnly() + element(u"Channel"_s, u"Master"_s));
}

} // namespace cast_engine
