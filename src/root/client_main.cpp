#include "root/client_main.h"

#include "catalogue/message_lookup.h"
#include "root/reelmonde_app.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>

#include <clocale>
#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(u"Reelmonde"_s);
    QCoreApplication::setOrganizationName(u"Reelmonde"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(REELMONDE_VERSION));
}

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(u"Reelmonde desktop client"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {u"site-origin"_s, u"Community site origin (https, or http on loopback)."_s, u"URL"_s},
        {u"webapp-origin"_s, u"Web-app origin."_s, u"URL"_s},
        {u"image-origin"_s, u"Image service origin."_s, u"URL"_s},
        {u"thumbnail-origin"_s, u"YouTube video thumbnail origin."_s, u"URL"_s},
        {u"vimeo-thumbnail-origin"_s, u"Vimeo video thumbnail origin."_s, u"URL"_s},
        {u"youtube-web-origin"_s, u"YouTube web page origin (a video's watch page)."_s, u"URL"_s},
        {u"font-origin"_s, u"Web font origin."_s, u"URL"_s},
        {u"related-site-origin"_s, u"Related site (Vintorium) origin; its subdomains count too."_s, u"URL"_s},
        {u"card-checkout-origin"_s, u"Card checkout provider's domain; its subdomains count too."_s, u"URL"_s},
        {u"second-payment-origin"_s, u"Second payment provider's domain; its subdomains count too."_s, u"URL"_s},
        {u"data-dir"_s, u"Folder of the preference store and caches."_s, u"DIR"_s},
    });
}

// Help and version are answered before any window system is reached, so they work without a display.
bool asksForHelpOrVersion(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

// The scene graph keeps small pictures (the kit's icons, posters) in one shared texture that it makes with
// the first of them, 2048 x 1024 by default: 8 MiB from the sign-in page on, in main memory where OpenGL
// draws in software. A quarter of it holds what a page shows; pictures that no longer fit get a texture of
// their own. A size given in the environment stands.
void keepPictureAtlasSmall()
{
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH"))
        qputenv("QSG_ATLAS_WIDTH", "1024");
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT"))
        qputenv("QSG_ATLAS_HEIGHT", "512");
}

} // namespace

int runClient(int argc, char *argv[], const ClientStartSteps &steps)
{
    nameApplication();
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        describeOptions(parser);
        parser.process(app);
        return 0;
    }

    // Two pieces of the first frame's work depend on nothing the main thread does meanwhile, so each runs
    // beside it: the English catalogue (every language falls back to it) is read while the window system
    // is reached, and the font database (the kit's font fallbacks need it) is filled while the root is
    // built. Both are safe to fill from another thread; whoever needs them first waits for them.
    const std::jthread catalogue([] { MessageLookup::english(); });
    keepPictureAtlasSmall();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // The ticket checkout's web view shares the window's OpenGL contexts, which must be set up before the
    // application object. This is all the web engine's own set-up does before it; its libraries then load
    // with the checkout page, not at start-up.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    const std::jthread fonts([] { QFontDatabase::families(); });
    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(app);

    QString error;
    std::optional<AppConfig> config
        = AppConfig::fromEnvironmentAndArguments(QProcessEnvironment::systemEnvironment(), app.arguments(), &error);
    if (!config) {
        QTextStream(stderr) << error << Qt::endl;
        return 2;
    }
    // Numbers are formatted the C way from here on, as the video library (opened by the first player,
    // not at start-up) requires of its process.
    std::setlocale(LC_NUMERIC, "C");
    QQuickStyle::setStyle(u"Material"_s);

    ReelmondeApp root(std::move(*config));
    if (steps.beforeWindow)
        steps.beforeWindow(root);
    if (!root.start())
        return 1;
    if (steps.afterWindow)
        steps.afterWindow(root);
    return QGuiApplication::exec();
}
