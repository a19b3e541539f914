// A DLNA receiver on 127.0.0.1 for walking the application's cast controller by hand or from a test:
// an SSDP responder that answers every search with the renderer's location, and the renderer itself.

#include "doubles/cast/dlna_renderer_double.h"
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
        u"Runs a DLNA media renderer double and an SSDP responder on 127.0.0.1 and prints their ports:\n"
        "  ssdp-port=<port>     send the M-SEARCH here (unicast) to find the renderer\n"
        "  renderer-port=<port> its description (/desc.xml) and control endpoints\n"
        "  description=<url>\n"
        "The renderer fetches the media it is given, like a television, and runs until it is stopped."_s);
    parser.addHelpOption();
    const QCommandLineOption ssdpPort(u"ssdp-port"_s, u"UDP port of the SSDP responder (0: a free one)."_s, u"port"_s,
                                      u"0"_s);
    const QCommandLineOption rendererPort(u"renderer-port"_s, u"TCP port of the renderer (0: a free one)."_s, u"port"_s,
                                          u"0"_s);
    const QCommandLineOption name(u"name"_s, u"The renderer's friendly name."_s, u"text"_s, u"Living Room TV"_s);
    const QCommandLineOption noVolume(u"no-rendering-control"_s, u"Describe no RenderingControl service."_s);
    parser.addOptions({ssdpPort, rendererPort, name, noVolume});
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
    QTextStream out(stdout);
    out << "ssdp-port=" << responder.port() << "\nrenderer-port=" << renderer.port()
        << "\ndescription=" << renderer.descriptionUrl() << '\n';
    out.flush();
    return QCoreApplication::exec();
}
