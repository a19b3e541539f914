#include "root/reelmonde_app.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTextStream>

#include <mpv/client.h>

#include <clocale>

using namespace Qt::StringLiterals;

// libmpv refuses to start unless numbers are formatted the C way; the handle proves the library is usable
// before the window opens. The player creates its own handles later.
static bool initialiseVideoLibrary()
{
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *handle = mpv_create();
    if (!handle)
        return false;
    mpv_terminate_destroy(handle);
    return true;
}

int main(int argc, char *argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"Reelmonde"_s);
    QGuiApplication::setOrganizationName(u"Reelmonde"_s);
    QGuiApplication::setApplicationVersion(QStringLiteral(REELMONDE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Reelmonde desktop client"_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption siteOrigin(u"site-origin"_s, u"Community site origin (https, or http on loopback)."_s,
                                        u"URL"_s);
    const QCommandLineOption webAppOrigin(u"webapp-origin"_s, u"Web-app origin."_s, u"URL"_s);
    const QCommandLineOption imageOrigin(u"image-origin"_s, u"Image service origin."_s, u"URL"_s);
    const QCommandLineOption thumbnailOrigin(u"thumbnail-origin"_s, u"Video thumbnail origin."_s, u"URL"_s);
    const QCommandLineOption fontOrigin(u"font-origin"_s, u"Web font origin."_s, u"URL"_s);
    const QCommandLineOption dataDir(u"data-dir"_s, u"Folder of the preference store and caches."_s, u"DIR"_s);
    const QCommandLineOption printRoutes(
        u"print-routes"_s,
        u"Test hook: print \"first-frame\", \"route <location>\" on every route change, \"dialog <reason>\" for a "
        u"stop dialog and \"snack <type> <message>\" for a snack bar; a line \"close-dialog\" on standard input "
        u"closes that dialog, and \"type <name> <text>\", \"click <name>\", \"key <name> <key>\" and "
        u"\"read <name> <property>\" drive the window's controls by object name."_s);
    const QCommandLineOption recordOpenedUrls(
        u"record-opened-urls"_s,
        u"Test hook: print \"opened <mode> <url>\" for every link instead of opening it with the desktop."_s);
    parser.addOptions(
        {siteOrigin, webAppOrigin, imageOrigin, thumbnailOrigin, fontOrigin, dataDir, printRoutes, recordOpenedUrls});
    parser.process(app);

    QString error;
    std::optional<AppConfig> config
        = AppConfig::fromEnvironmentAndArguments(QProcessEnvironment::systemEnvironment(), app.arguments(), &error);
    if (!config) {
        QTextStream(stderr) << error << Qt::endl;
        return 2;
    }
    if (!initialiseVideoLibrary()) {
        QTextStream(stderr) << "The video player library could not be initialised" << Qt::endl;
        return 1;
    }
    QQuickStyle::setStyle(u"Material"_s);

    ReelmondeApp root(std::move(*config), parser.isSet(printRoutes));
    if (!root.start())
        return 1;
    return QGuiApplication::exec();
}
