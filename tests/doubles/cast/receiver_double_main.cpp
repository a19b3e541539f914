// Receivers on 127.0.0.1 for walking the application's cast controller by hand or from a test: a DLNA
// renderer with an SSDP responder that answers every search with the renderer's location, and a
// Chromecast running the Default Media Receiver with an mDNS responder that announces it.

#include "doubles/cast/default_media_receiver_double.h"
#include "doubles/cast/dlna_renderer_double.h"
#include "doubles/cast/mdns_responder_double.h"
#include "doubles/cast/ssdp_responder_double.h"
#include "doubles/cast/tls_test_identity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

// Starts each receiver before the responder that announces it, because the announcement carries an
// address or port that is settled only once the receiver listens. Any failure prints a reason to
// standard error and ends with 1, before a port has been printed. The doubles are locals of
// `main`, so they live as long as the event loop runs.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"reelmonde-receiver-double"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Runs a DLNA media renderer double with an SSDP responder and a Chromecast double with an mDNS responder on "
        "127.0.0.1 and prints their ports:\n"
        "  ssdp-port=<port>     send the M-SEARCH here (unicast) to find the renderer\n"
        "  renderer-port=<port> its description (/desc.xml) and control endpoints\n"
        "  description=<url>\n"
        "  chromecast-port=<port> the Chromecast's TLS control port (its certificate made by openssl at start)\n"
        "  mdns-port=<port>     send mDNS questions here (unicast) to find the Chromecast\n"
        "The renderer fetches the media it is given, like a television, and runs until it is stopped."_s);
    parser.addHelpOption();
    const QCommandLineOption ssdpPort(u"ssdp-port"_s, u"UDP port of the SSDP responder (0: a free one)."_s, u"port"_s,
                                      u"0"_s);
    const QCommandLineOption rendererPort(u"renderer-port"_s, u"TCP port of the renderer (0: a free one)."_s, u"port"_s,
                                          u"0"_s);
    const QCommandLineOption name(u"name"_s, u"The renderer's friendly name."_s, u"text"_s, u"Living Room TV"_s);
    // Has no value name, so it is a plain switch; the other options take a value and fall back to
    // their default.
    const QCommandLineOption noVolume(u"no-rendering-control"_s, u"Describe no RenderingControl service."_s);
    const QCommandLineOption chromecastPort(u"chromecast-port"_s, u"TLS port of the Chromecast (0: a free one)."_s,
                                            u"port"_s, u"0"_s);
    const QCommandLineOption chromecastName(u"chromecast-name"_s, u"The Chromecast's friendly name."_s, u"text"_s,
                                            u"Kitchen Chromecast"_s);
    const QCommandLineOption mdnsPort(u"mdns-port"_s, u"UDP port of the mDNS responder (0: a free one)."_s, u"port"_s,
                                      u"0"_s);
    parser.addOptions({ssdpPort, rendererPort, name, noVolume, chromecastPort, chromecastName, mdnsPort});
    // Ends the process itself for "--help" or an unknown option, so nothing below runs in those
    // cases.
    parser.process(app);

    DlnaRendererDouble renderer;
    renderer.setFriendlyName(parser.value(name));
    renderer.setHasRenderingControl(!parser.isSet(noVolume));
    // Text that is not a number converts to 0, which asks for a free port just like the default.
    if (!renderer.listen(quint16(parser.value(rendererPort).toUInt()))) {
        QTextStream(stderr) << "cannot listen on the renderer port\n";
        return 1;
    }
    SsdpResponderDouble responder;
    // Built after `listen`, since with port 0 the renderer's real port is not known earlier. The
    // identifier comes from the renderer class, so the answer and the renderer share one value.
    responder.setAnswers({SsdpResponderDouble::rendererAnswer(renderer.descriptionUrl().toLatin1(),
                                                              DlnaRendererDouble::udn.toLatin1())});
    if (!responder.listen(quint16(parser.value(ssdpPort).toUInt()))) {
        QTextStream(stderr) << "cannot bind the SSDP port\n";
        return 1;
    }
    // Declared in `main` so that the folder outlasts the event loop; its destructor removes it
    // with the key material when `main` returns.
    const QTemporaryDir identityFolder;
    QString identityError;
    // The TLS identity has to exist before the Chromecast can listen. It is made anew on each
    // start, so a client cannot rely on seeing the same certificate again.
    const std::optional<TlsTestIdentity> identity = TlsTestIdentity::make(identityFolder.path(), &identityError);
    if (!identity) {
        QTextStream(stderr) << identityError << '\n';
        return 1;
    }
    DefaultMediaReceiverDouble chromecast;
    if (!chromecast.listen(*identity, quint16(parser.value(chromecastPort).toUInt()))) {
        QTextStream(stderr) << "cannot listen on the Chromecast port\n";
        return 1;
    }
    MdnsResponderDouble mdns;
    // Takes the port from the listening Chromecast, not from the option, which may have been 0.
    // The responder keeps its own copy of the service, so it would not follow a later change of
    // port.
    mdns.setServices({MdnsResponderDouble::chromecast("Chromecast-Double-1", "5d7c1c3e0b2a4f6e9d8c7b6a5f4e3d2c",
                                                      parser.value(chromecastName).toUtf8(), chromecast.port())});
    if (!mdns.listen(quint16(parser.value(mdnsPort).toUInt()))) {
        QTextStream(stderr) << "cannot bind the mDNS port\n";
        return 1;
    }
    // Printed only when all four sockets are open, so a test that has read these lines can connect
    // at once. The values are the ports really bound, one "key=value" pair on each line.
    QTextStream out(stdout);
    out << "ssdp-port=" << responder.port() << "\nrenderer-port=" << renderer.port()
        << "\ndescription=" << renderer.descriptionUrl() << "\nchromecast-port=" << chromecast.port()
        << "\nmdns-port=" << mdns.port() << '\n';
    // The event loop below normally runs until the process is stopped, so without the flush the
    // text could stay in the stream's buffer while a waiting test never learns the ports.
    out.flush();
    return QCoreApplication::exec();
}
