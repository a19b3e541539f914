/*
 * Checks without any network the exact texts the DLNA code sends and how it reads what devices
 * answer: search datagrams, device descriptions, SOAP requests and SOAP answers. Most tests are
 * tables: the slot ending in _data fills the rows, and the slot of the same name runs once for
 * each row and fetches the columns by name. Whole SOAP requests are compared with golden files, so
 * that test needs DLNA_GOLDEN_DIR; the other expectations are written inline. The last tests cover
 * the step from a discovered device to a session.
 */
#include "cast_engine/protocols/dlna/dlna_device_description.h"
#include "cast_engine/protocols/dlna/dlna_session.h"
#include "cast_engine/protocols/dlna/dlna_soap_builder.h"
#include "cast_engine/protocols/dlna/dlna_soap_parser.h"
#include "cast_engine/protocols/dlna/ssdp_message.h"
#include "golden_file.h"
#include "support/test_case.h"

#include <QTest>

#include <stdexcept>

using namespace cast_engine;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Registers the type with Qt's meta-type system, through which the test tables store and fetch
// their columns. It has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Gives a row value exactly the column's type. Qt Test compares the types when a row is filled, so
// a plain QString would not be accepted in an optional column.
std::optional<QString> some(const QString &text)
{
    return text;
}

// The address the descriptions are taken to come from. Its host decides which control URLs are
// accepted, and its scheme, host and port form the origin for relative ones.
const QString location = u"http://192.168.1.20:49152/description.xml"_s;

// Builds the smallest service entry the parser needs. The arguments are inserted without escaping,
// so they must already be valid XML text.
QString serviceBlock(const QString &type, const QString &controlUrl)
{
    return u"<service><serviceType>"_s + type + u"</serviceType><controlURL>"_s + controlUrl
        + u"</controlURL></service>"_s;
}

const QString avTransportType = u"urn:schemas-upnp-org:service:AVTransport:1"_s;

} // namespace

class TestDlnaMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Compares the whole datagram, so header order, CR LF line ends and the closing blank line are
    // all fixed. MX: 3 lets a device delay its answer by up to 3 s.
    void searchRequestBytes()
    {
        QCOMPARE(SsdpMessage::mSearch(SsdpMessage::mediaRendererTarget.toString()).toLatin1(),
                 QByteArray("M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\n"
                            "ST: urn:schemas-upnp-org:device:MediaRenderer:1\r\nMX: 3\r\n\r\n"));
    }

    // Each row gives a datagram and the two values read from it. The uuid is the USN up to its
    // first double colon, so "uuid:1234::urn:x" gives "uuid:1234".
    void responseHeaders_data()
    {
        QTest::addColumn<QString>("datagram");
        QTest::addColumn<std::optional<QString>>("location");
        QTest::addColumn<std::optional<QString>>("uuid");
        const std::optional<QString> none;
        QTest::newRow("upper case, CR LF")
            << u"HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.2/d.xml\r\nUSN: uuid:1234::urn:x\r\n\r\n"_s
            << some(u"http://10.0.0.2/d.xml"_s) << some(u"uuid:1234"_s);
        QTest::newRow("mixed case, bare LF")
            << u"HTTP/1.1 200 OK\nLocation:  http://10.0.0.2/d.xml \nusn: uuid:1234\n"_s
            << some(u"http://10.0.0.2/d.xml"_s) << some(u"uuid:1234"_s);
        QTest::newRow("no blank after the colon")
            << u"HTTP/1.1 200 OK\r\nUSN:uuid:abc\r\n"_s << none << some(u"uuid:abc"_s);
        // Field names are compared without regard to case, so LOCATION and location are the same
        // field and the second value replaces the first.
        QTest::newRow("later field wins")
            << u"HTTP/1.1 200 OK\r\nLOCATION: http://a/1\r\nlocation: http://b/2\r\nUSN: uuid:x::y::z\r\n"_s
            << some(u"http://b/2"_s) << some(u"uuid:x"_s);
        // The first line is skipped whatever it holds, so a LOCATION placed there is lost while
        // the USN on the second line is read.
        QTest::newRow("status line is not read")
            << u"LOCATION: http://a/1\r\nUSN: uuid:q\r\n"_s << none << some(u"uuid:q"_s);
        // One line has an empty name before its colon and the other has no colon at all; neither
        // disturbs the USN that follows.
        QTest::newRow("lines without a name are skipped")
            << u"HTTP/1.1 200 OK\r\n: http://a/1\r\nnonsense\r\nUSN: uuid:q\r\n"_s << none << some(u"uuid:q"_s);
        QTest::newRow("neither field") << u"NOTIFY * HTTP/1.1\r\nNT: upnp:rootdevice\r\n"_s << none << none;
    }

    void responseHeaders()
    {
        QFETCH(QString, datagram);
        QFETCH(std::optional<QString>, location);
        QFETCH(std::optional<QString>, uuid);
        const SsdpResponse response = SsdpMessage::parseResponse(datagram);
        QCOMPARE(response.location, location);
        // A datagram without a USN goes through extractUuid() as well and must come out as no
        // uuid.
        QCOMPARE(SsdpMessage::extractUuid(response.usn), uuid);
    }

    // The columns hold what parse() must return, including its defaults: the name "Unknown", an
    // empty UDN, and no value for a service that is absent or refused.
    void descriptionReading_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("udn");
        QTest::addColumn<std::optional<QString>>("avTransport");
        QTest::addColumn<std::optional<QString>>("renderingControl");
        const std::optional<QString> none;
        const QString origin = u"http://192.168.1.20:49152"_s;
        QTest::newRow("absolute path against the origin")
            << u"<friendlyName> TV </friendlyName><UDN>uuid:tv</UDN>"_s
                + serviceBlock(avTransportType, u"/upnp/control/AVTransport1"_s)
            << u"TV"_s << u"uuid:tv"_s << some(origin + u"/upnp/control/AVTransport1"_s) << none;
        QTest::newRow("relative path against the origin, not the document's folder")
            << serviceBlock(avTransportType, u"AVT/control"_s) << u"Unknown"_s << QString()
            << some(origin + u"/AVT/control"_s) << none;
        // A URLBase may change the port as long as the host stays the same. Its path counts too:
        // "/dev/" and "AVT" make "/dev/AVT".
        QTest::newRow("URLBase on the location's host")
            << u"<URLBase>http://192.168.1.20:8080/dev/</URLBase>"_s + serviceBlock(avTransportType, u"AVT"_s)
            << u"Unknown"_s << QString() << some(u"http://192.168.1.20:8080/dev/AVT"_s) << none;
        // Only the foreign base is dropped, not the service: the control URL falls back to the
        // origin of the location.
        QTest::newRow("URLBase on another host is ignored")
            << u"<URLBase>http://10.9.9.9/</URLBase>"_s + serviceBlock(avTransportType, u"/AVT"_s) << u"Unknown"_s
            << QString() << some(origin + u"/AVT"_s) << none;
        // Absolute URLs are held to the same rule as the base, so another host or a file URL
        // leaves the service without a control URL.
        QTest::newRow("control URLs elsewhere are dropped") << serviceBlock(avTransportType, u"http://10.9.9.9/AVT"_s)
                + serviceBlock(u"urn:schemas-upnp-org:service:RenderingControl:1"_s, u"file:///etc/passwd"_s)
                                                            << u"Unknown"_s << QString() << none << none;
        // The host matches here, so the scheme alone is the reason for refusing it.
        QTest::newRow("https is not followed") << serviceBlock(avTransportType, u"https://192.168.1.20/AVT"_s)
                                               << u"Unknown"_s << QString() << none << none;
        QTest::newRow("absolute http on the same host is kept as written")
            << serviceBlock(avTransportType, u"http://192.168.1.20:5000/AVT?x=1"_s) << u"Unknown"_s << QString()
            << some(u"http://192.168.1.20:5000/AVT?x=1"_s) << none;
        QTest::newRow("service tags in upper case, spanning lines")
            << u"<SERVICE>\n<serviceType>urn:schemas-upnp-org:service:RenderingControl:1</serviceType>\n"
               "<controlURL>/rc</controlURL>\n</SERVICE>"_s
            << u"Unknown"_s << QString() << none << some(origin + u"/rc"_s);
        // Only the service tag itself is matched without regard to case; the element names inside
        // it must be spelled exactly.
        QTest::newRow("a serviceType in another case skips the block") << u"<service><ServiceType>"_s + avTransportType
                + u"</ServiceType><controlURL>/AVT</controlURL></service>"_s
                                                                       << u"Unknown"_s << QString() << none << none;
        QTest::newRow("a later block of the same kind wins")
            << serviceBlock(avTransportType, u"/one"_s) + serviceBlock(avTransportType, u"/two"_s) << u"Unknown"_s
            << QString() << some(origin + u"/two"_s) << none;
        // A value is found only between a bare start tag and its end tag with plain text in
        // between. The attribute rules out the name and the nested element rules out the UDN, so
        // both keep their defaults.
        QTest::newRow("elements with attributes or markup do not count")
            << u"<friendlyName lang=\"en\">A</friendlyName><UDN><b>x</b></UDN>"_s << u"Unknown"_s << QString() << none
            << none;
        QTest::newRow("an error page") << u"<html><body>404 Not Found</body></html>"_s << u"Unknown"_s << QString()
                                       << none << none;
    }

    void descriptionReading()
    {
        QFETCH(QString, document);
        QFETCH(QString, name);
        QFETCH(QString, udn);
        QFETCH(std::optional<QString>, avTransport);
        QFETCH(std::optional<QString>, renderingControl);
        const DlnaDeviceDescription description = DlnaDeviceDescription::parse(document, location);
        QCOMPARE(description.friendlyName, name);
        QCOMPARE(description.udn, udn);
        QCOMPARE(description.avTransportControlUrl, avTransport);
        QCOMPARE(description.renderingControlUrl, renderingControl);
        // The location is kept as given, also when a URLBase was used to resolve the control URLs.
        QCOMPARE(description.location, location);
    }

    void deviceFromDescription()
    {
        const QString document = u"<friendlyName>Bedroom</friendlyName><manufacturer>ACME</manufacturer>"
                                 "<UDN>uuid:bed</UDN>"_s
            + serviceBlock(avTransportType, u"/avt"_s)
            + serviceBlock(u"urn:schemas-upnp-org:service:ConnectionManager:1"_s, u"/cm"_s);
        const CastDevice device = DlnaDeviceDescription::parse(document, location).toCastDevice();
        QCOMPARE(device.id(), u"uuid:bed"_s);
        QCOMPARE(device.name(), u"Bedroom"_s);
        QCOMPARE(device.protocol(), CastProtocol::Dlna);
        QCOMPARE(device.addressText(), u"192.168.1.20"_s);
        QCOMPARE(device.port(), 49152);
        // The maps are compared as a whole, so the absent RenderingControl service and model name
        // must leave no key behind, not an empty value.
        const QMap<QString, QString> expected {{u"avTransportControlUrl"_s, u"http://192.168.1.20:49152/avt"_s},
                                               {u"connectionManagerControlUrl"_s, u"http://192.168.1.20:49152/cm"_s},
                                               {u"manufacturer"_s, u"ACME"_s}};
        QCOMPARE(device.metadata(), expected);

        // An empty document still makes a device, and a location without a port gets 80, the
        // default for http.
        QCOMPARE(DlnaDeviceDescription::parse({}, u"http://192.168.1.20/d.xml"_s).toCastDevice().port(), 80);
        // A device needs a numeric address; the host name "tv.local" is not looked up but rejected
        // with an exception.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 DlnaDeviceDescription::parse(document, u"http://tv.local:80/d.xml"_s).toCastDevice());
    }

    void soapRequests_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("golden");
        QTest::newRow("Play") << DlnaSoapBuilder::buildPlay() << u"play.xml"_s;
        QTest::newRow("Pause") << DlnaSoapBuilder::buildPause() << u"pause.xml"_s;
        QTest::newRow("Stop") << DlnaSoapBuilder::buildStop() << u"stop.xml"_s;
        // 3725 s is 1 h 2 min 5 s, so hours, minutes and seconds all differ and a mix-up between
        // them would show.
        QTest::newRow("Seek") << DlnaSoapBuilder::buildSeek(3725s) << u"seek.xml"_s;
        QTest::newRow("GetPositionInfo") << DlnaSoapBuilder::buildGetPositionInfo() << u"get_position_info.xml"_s;
        QTest::newRow("GetTransportInfo") << DlnaSoapBuilder::buildGetTransportInfo() << u"get_transport_info.xml"_s;
        QTest::newRow("GetVolume") << DlnaSoapBuilder::buildGetVolume() << u"get_volume.xml"_s;
        // The title holds all five characters that XML escapes and the URL has an ampersand of its
        // own, so both places are tested for escaping.
        QTest::newRow("SetAVTransportURI, a title that needs escaping") << DlnaSoapBuilder::buildSetAVTransportURI(
            u"http://127.0.0.1:5000/stream/abc?x=1&y=2"_s, DlnaSession::protocolInfoFor(CastMediaType::Mp4), 1234567890,
            u"Tom & Jerry <\"Pilot's\">"_s) << u"set_av_transport_uri.xml"_s;
    }

    void soapRequests()
    {
        QFETCH(QString, request);
        QFETCH(QString, golden);
        // The texts must match exactly, spaces and attribute order included; goldenText() has
        // already taken off the file's one final line end.
        QCOMPARE(request, goldenText(golden));
    }

    void escapingOrder()
    {
        // The ampersand has to be replaced first. Were it replaced last, "<" would become "&lt;"
        // and then "&amp;lt;". The "&lt;" already in the input must become "&amp;lt;", because the
        // input counts as plain text.
        QCOMPARE(DlnaSoapBuilder::escapeXml(u"&lt; <a href=\"x\">'&'</a>"_s),
                 u"&amp;lt; &lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;"_s);
    }

    void sizeOnlyWhenGiven()
    {
        const QString remote = DlnaSoapBuilder::didlLite(u"http://h/x"_s, u"p"_s, std::nullopt, u"t"_s);
        QVERIFY(remote.contains(u"<res protocolInfo=\"p\">http://h/x</res>"_s));
        // Zero is a known size and must be written out; only a missing value leaves the attribute
        // away.
        const QString local = DlnaSoapBuilder::didlLite(u"http://h/x"_s, u"p"_s, 0, u"t"_s);
        QVERIFY(local.contains(u"<res protocolInfo=\"p\" size=\"0\">"_s));
    }

    // HLS is announced as MPEG-TS, the form in which it is streamed. Its row differs from that of
    // a real TS file only in DLNA.ORG_OP, 00 against 01, and the Matroska row carries no
    // DLNA.ORG_PN.
    void protocolInfoByType_data()
    {
        QTest::addColumn<CastMediaType>("type");
        QTest::addColumn<QString>("protocolInfo");
        const QString flags = u"DLNA.ORG_CI=0;DLNA.ORG_FLAGS=01700000000000000000000000000000"_s;
        QTest::newRow("hls, streamed without byte seek")
            << CastMediaType::Hls << u"http-get:*:video/mp2t:DLNA.ORG_PN=MPEG_TS_HD_NA_ISO;DLNA.ORG_OP=00;"_s + flags;
        QTest::newRow("mpegTs") << CastMediaType::MpegTs
                                << u"http-get:*:video/mp2t:DLNA.ORG_PN=MPEG_TS_HD_NA_ISO;DLNA.ORG_OP=01;"_s + flags;
        QTest::newRow("mkv") << CastMediaType::Mkv << u"http-get:*:video/x-matroska:DLNA.ORG_OP=01;"_s + flags;
        QTest::newRow("mp4") << CastMediaType::Mp4
                             << u"http-get:*:video/mp4:DLNA.ORG_PN=AVC_MP4_HP_HD_AAC;DLNA.ORG_OP=01;"_s + flags;
    }

    void protocolInfoByType()
    {
        QFETCH(CastMediaType, type);
        QFETCH(QString, protocolInfo);
        QCOMPARE(DlnaSession::protocolInfoFor(type), protocolInfo);
    }

    void elementExtraction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("value");
        QTest::newRow("trimmed") << u"<a><RelTime>\n 0:00:05 </RelTime></a>"_s << some(u"0:00:05"_s);
        // The first element is passed over because it contains a tag, and the search goes on to
        // the next one of the same name.
        QTest::newRow("nested markup skips to a later plain one")
            << u"<RelTime><x/></RelTime><RelTime>1</RelTime>"_s << some(u"1"_s);
        QTest::newRow("case-sensitive") << u"<reltime>1</reltime>"_s << std::optional<QString>();
        QTest::newRow("prefixed") << u"<u:RelTime>1</u:RelTime>"_s << std::optional<QString>();
        QTest::newRow("unclosed") << u"<RelTime>1"_s << std::optional<QString>();
        // An empty element gives an empty string, which differs from the missing value of an
        // element that is not there.
        QTest::newRow("empty") << u"<RelTime></RelTime>"_s << some(QString());
    }

    void elementExtraction()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, value);
        QCOMPARE(DlnaSoapParser::extractElement(text, u"RelTime"_s), value);
    }

    void durations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("milliseconds");
        // 1 min 5 s make 65 s, and the .250 is cut off, not rounded, so the results are whole
        // seconds.
        QTest::newRow("fractions dropped") << u"0:01:05.250"_s << qint64(65000);
        QTest::newRow("padded") << u"01:02:03"_s << qint64(3723000);
        QTest::newRow("NOT_IMPLEMENTED") << u"NOT_IMPLEMENTED"_s << qint64(0);
        // Exactly hours, minutes and seconds are expected; "01:05" could be read two ways and
        // counts as 0.
        QTest::newRow("two parts") << u"01:05"_s << qint64(0);
        // A part that cannot be read counts as 0 and the others still add up: "x:01:05" gives 65
        // s. The next row treats a negative hour the same way and keeps its 5 s.
        QTest::newRow("unreadable part") << u"x:01:05"_s << qint64(65000);
        QTest::newRow("negative part") << u"-1:00:05"_s << qint64(5000);
        // The hours do not fit an integer, so they count as 0 and cannot overflow the sum.
        QTest::newRow("huge hours stay bounded") << u"99999999999999999999:00:00"_s << qint64(0);
    }

    void durations()
    {
        QFETCH(QString, text);
        QFETCH(qint64, milliseconds);
        QCOMPARE(DlnaSoapParser::parseDuration(text).count(), milliseconds);
    }

    // Answers that lack a field or hold an unusable value give a neutral result, not an error:
    // time 0, state "UNKNOWN", volume 0. The readable track length of 1:30:00 gives 5400 s
    // although the position beside it is NOT_IMPLEMENTED.
    void answers()
    {
        const QString position = u"<RelTime>NOT_IMPLEMENTED</RelTime><TrackDuration>1:30:00</TrackDuration>"_s;
        QCOMPARE(DlnaSoapParser::parsePositionInfo(position).position, 0ms);
        QCOMPARE(DlnaSoapParser::parsePositionInfo(position).duration, 5400s);
        QCOMPARE(DlnaSoapParser::parsePositionInfo({}).duration, 0ms);
        QCOMPARE(DlnaSoapParser::parseTransportInfo(u"<CurrentTransportState>PLAYING</CurrentTransportState>"_s),
                 u"PLAYING"_s);
        QCOMPARE(DlnaSoapParser::parseTransportInfo(u"<fault/>"_s), u"UNKNOWN"_s);
        QCOMPARE(DlnaSoapParser::parseVolume(u"<CurrentVolume>35</CurrentVolume>"_s), 35);
        QCOMPARE(DlnaSoapParser::parseVolume(u"<CurrentVolume>loud</CurrentVolume>"_s), 0);
        QCOMPARE(DlnaSoapParser::parseVolume({}), 0);
    }

    void deviceWithoutAvTransport()
    {
        const CastDevice device(u"uuid:x"_s, u"Kitchen"_s, CastProtocol::Dlna, QHostAddress(u"192.168.1.9"_s), 80,
                                {{u"modelName"_s, u"M"_s}, {u"manufacturer"_s, u"A"_s}});
        // Caught by hand because the message is checked too, not just the exception type. Without
        // an exception, QFAIL ends the test.
        try {
            DlnaSession::fromDevice(device);
            QFAIL("no error");
        } catch (const std::invalid_argument &error) {
            // The keys are listed in sorted order, as a QMap keeps them, so manufacturer comes
            // before modelName although the device was built the other way round.
            QCOMPARE(QString::fromStdString(error.what()),
                     u"CastDevice \"Kitchen\" is missing the DLNA AVTransport control URL in its metadata. This "
                     "usually means the device was not discovered by DlnaDiscoveryProvider, or the device "
                     "description XML did not contain an AVTransport service. Expected metadata key: "
                     "\"avTransportControlUrl\". Available metadata keys: [manufacturer, modelName]"_s);
        }
    }

    void sessionFromDevice()
    {
        const CastDevice device(u"uuid:x"_s, u"Kitchen"_s, CastProtocol::Dlna, QHostAddress(u"192.168.1.9"_s), 8200,
                                {{u"avTransportControlUrl"_s, u"http://192.168.1.9:8200/avt"_s},
                                 {u"renderingControlUrl"_s, u"http://192.168.1.9:8200/rc"_s}});
        // The description is rebuilt from the device alone, without its document, so the location
        // is only the address and port.
        const auto session = DlnaSession::fromDevice(device);
        const DlnaDeviceDescription &description = session->description();
        QCOMPARE(description.friendlyName, u"Kitchen"_s);
        QCOMPARE(description.udn, u"uuid:x"_s);
        QCOMPARE(description.location, u"http://192.168.1.9:8200"_s);
        QCOMPARE(description.avTransportControlUrl, some(u"http://192.168.1.9:8200/avt"_s));
        QCOMPARE(description.renderingControlUrl, some(u"http://192.168.1.9:8200/rc"_s));
        // Only the AVTransport URL is required; a key missing for another service becomes an empty
        // optional.
        QCOMPARE(description.connectionManagerControlUrl, std::optional<QString>());
        // Making a session does not connect it; that takes a separate connect().
        QCOMPARE(session->state(), SessionState::Disconnected);
    }
};

// The Q_OBJECT class is defined in a source file, so the generated moc code has to be included
// after it, as the next line does.
REELMONDE_GUILESS_TEST_CASE(TestDlnaMessages)
#include "test_dlna_messages.moc"
