// Receivers on 127.0.0.1 for walking the application's cast controller by hand or from a test: an SSDP
// responder that answers every search with the renderer's location, the renderer itself, and an mDNS
// responder that announces a Chromecast.

#include "doubles/cast/dlna_renderer_double.h"
#include "doubles/cast/mdns_responder_double.h"
#include "doubles/cast/ssdp_responder_double.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"reelmonde-receiver-double"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Runs a DLNA media renderer double, an SSDP responder and an mDNS responder on 127.0.0.1 and prints their "
        "ports:\n"
        "  ssdp-port=<port>     send the M-SEARCH here (unicast) to find the renderer\n"
        "  renderer-port=<port> its description (/desc.xml) and control endpoints\n"
        "  description=<url>\n"
        "  mdns-port=<port>     send mDNS questions here (unicast) to find the Chromecast\n"
        "The renderer fetches the media it is given, like a television, and runs until it is stopped."_s);
    parser.addHelpOption();
    const QCommandLineOption ssdpPort(u"ssdp-port"_s, u"UDP port of the SSDP responder (0: a free one)."_s, u"port"_s,
                                      u"0"_s);
    const QCommandLineOption rendererPort(u"renderer-port"_s, u"TCP port of the renderer (0: a free one)."_s, u"port"_s,
                                          u"0"_s);
    const QCommandLineOption name(u"name"_s, u"The renderer's friendly name."_s, u"text"_s, u"Living Room TV"_s);
    const QCommandLineOption noVolume(u"no-rendering-control"_s, u"Describe no RenderingControl service."_s);
    const QCommandLineOption mdnsPort(u"mdns-port"_s, u"UDP port of the mDNS responder (0: a free one)."_s, u"port"_s,
                                      u"0"_s);
    const QCommandLineOption chromecastPort(u"chromecast-port"_s,
                                            u"The Chromecast receiver's port that the mDNS responder announces."_s,
                                            u"port"_s, u"8009"_s);
    const QCommandLineOption chromecastName(u"chromecast-name"_s, u"The Chromecast's friendly name."_s, u"text"_s,
                                            u"Kitchen Chromecast"_s);
    parser.addOptions({ssdpPort, rendererPort, name, noVolume, mdnsPort, chromecastPort, chromecastName});
    parser.process(app);

    DlnaRendererDouble renderer;
    renderer.setFriendlyName(parser.value(name));
    renderer.setHasRenderingControl(!parser.isSet(noVolume));
    if (!renderer.listen(quint16(parser.value(rendererPort).toUInt()))) {
        QTextStream(stderr) << "cannot listen on the renderer port\n";
        return 1;
    }
    SsdpResponderDouble responder;
    responder.setAnswers({SsdpResponderDouble::rendererAnswer(renderer.descriptionUrl().toLatin1(),
                                                              DlnaRendererDouble::udn.toLatin1())});
    if (!responder.listen(quint16(parser.value(ssdpPort).toUInt()))) {
        QTextStream(stderr) << "cannot bind the SSDP port\n";
        return 1;
    }
    MdnsResponderDouble mdns;
    mdns.setServices({MdnsResponderDouble::chromecast("Chromecast-Double-1", "5d7c1c3e0b2a4f6e9d8c7b6a5f4e3d2c",
                                                      parser.value(chromecastName).toUtf8(),
                                                      quint16(parser.value(chromecastPort).toUInt()))});
    if (!mdns.listen(quint16(parser.value(mdnsPort).toUInt()))) {
        QTextStream(stderr) << "cannot bind the mDNS port\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "ssdp-port=" << responder.port() << "\nrenderer-port=" << renderer.port()
        << "\ndescription=" << renderer.descriptionUrl() << "\nmdns-port=" << mdns.port() << '\n';
    out.flush();
    return QCoreApplication::exec();
}
