/*
 * Runs the sample site as a program: it reads the options, applies them to the sample, opens the
 * port, installs the routes, adds the sample activity and then serves from the event loop. The
 * steps build on each other, as the port must be bound before the site's address can be handed on.
 * A bad option value ends it with 2, and a failure to listen or to write the port file with 1.
 */
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"reelmonde-site-double"_s);

    // Made before the options are read because the help text lists its members. It is also
    // declared before the site double, so it is destroyed after it and the routes' handlers never
    // outlive the parts they point to.
    SampleSiteWorld world;
    SampleSite &sample = world.sample;
    QString members;
    for (const SampleSite::Member &member : std::as_const(sample.members))
        members += u"  %1 (%2)\n"_s.arg(member.username, member.email);

    QCommandLineParser parser;
    // Password and member list are filled in by one arg() call, so a percent sign inside a
    // member's text is not taken for a placeholder.
    parser.setApplicationDescription(
        u"A local stand-in for the Reelmonde community site, for running and testing the client.\n"
        "It listens on 127.0.0.1 only and serves a small in-memory sample site under /wp-json/reelmonde/v1:\n"
        "the status endpoint, sign-in, the token check, sign-out, a generated catalogue to browse with entry details,\n"
        "ratings, lists, watch logs, reviews with replies and votes, playback progress, private messages between\n"
        "the members, and the data import's five /migrate/ routes with the entries its sample files match. The\n"
        "entries' posters and backdrops are served under /t/p/ as the image service serves them (point the\n"
        "client's --image-origin at the double); /t/p/*/missing-backdrop.png always fails. The video\n"
        "thumbnails are served as YouTube's /vi/{key}/hqdefault.jpg and Vimeo's /{key}.jpg (point --thumbnail-origin\n"
        "and --vimeo-thumbnail-origin at the double).\n\n"
        "Sample members, all with the password \"%1\":\n%2\n"
        "Beside it run two media servers on 127.0.0.1, one listener per address: every member owns \"srv-home\",\n"
        "whose LAN address answers (its domain and public addresses refuse connections), and is a guest of\n"
        "\"srv-friend\", none of whose addresses answers. /media-servers/mine lists both, /media-servers/nas-token\n"
        "issues tokens the servers accept, and the home server's /search and /media-by-entry find the sample\n"
        "entries; every file it lists plays a 20 s sample film (made by ffmpeg into the build folder) as stream,\n"
        "HLS, web stream and subtitle. The servers' ports are free ones, printed at start and listed by "
        "/media-servers/mine.\n\n"
        "Point the client at it with --site-origin http://127.0.0.1:PORT or REELMONDE_SITE_ORIGIN."_s.arg(
            SampleSite::samplePassword, members));
    parser.addHelpOption();
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on (default 0: a free port)."_s, u"PORT"_s, u"0"_s);
    const QCommandLineOption portFileOption(u"port-file"_s, u"Write the port to FILE once listening (for scripts)."_s,
                                            u"FILE"_s);
    const QCommandLineOption versionOption(u"site-version"_s, u"Client version the site requires (default 1.0.0)."_s,
                                           u"VERSION"_s, u"1.0.0"_s);
    const QCommandLineOption maintenanceOption(u"maintenance"_s, u"Report the site as closed for maintenance."_s);
    const QCommandLineOption catalogueOption(u"catalogue-size"_s,
                                             u"Generated catalogue entries after the fixed ones (default 300)."_s,
                                             u"COUNT"_s, u"300"_s);
    const QCommandLineOption filmOption(
        u"film-cache"_s, u"Folder of the sample film the home server plays (made by ffmpeg when missing)."_s, u"DIR"_s,
        SampleMediaServers::defaultFilmCache());
    parser.addOptions({portOption, portFileOption, versionOption, maintenanceOption, catalogueOption, filmOption});
    // For --help or an unknown option this call prints its text and ends the program itself.
    parser.process(app);

    bool validPort = false;
    const uint port = parser.value(portOption).toUInt(&validPort);
    // The upper limit matters because the port is later cut to 16 bits: 65616 would otherwise
    // listen on 80. Negative numbers and plain text already fail the conversion.
    if (!validPort || port > 65535) {
        QTextStream(stderr) << "reelmonde-site-double: invalid port " << parser.value(portOption) << '\n';
        return 2;
    }
    sample.version = parser.value(versionOption);
    // Maintenance is reported as status 0, normal running as 1.
    sample.status = parser.isSet(maintenanceOption) ? 0 : 1;
    bool validSize = false;
    const int catalogueSize = parser.value(catalogueOption).toInt(&validSize);
    // Zero is allowed and asks for no generated entries beside the fixed ones.
    if (!validSize || catalogueSize < 0) {
        QTextStream(stderr) << "reelmonde-site-double: invalid catalogue size " << parser.value(catalogueOption)
                            << '\n';
        return 2;
    }
    sample.generateCatalogue(catalogueSize);

    SiteDouble site;
    // With port 0 the system picks the number during this call, so site.origin() and site.port()
    // are of use only after it.
    if (!site.listen(static_cast<quint16>(port))) {
        QTextStream(stderr) << "reelmonde-site-double: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    if (!world.install(site)) {
        QTextStream(stderr) << "reelmonde-site-double: cannot listen for the media servers\n";
        return 1;
    }
    QString filmError;
    // A missing film is only reported: the site and its other routes still start, and just
    // playback from the home server has nothing to give.
    if (!world.mediaServers.serveSampleFilm(parser.value(filmOption), &filmError))
        QTextStream(stderr) << "reelmonde-site-double: the home server plays nothing: " << filmError << '\n';
    world.addSampleActivity();
    // Needs the bound address, so it cannot move above listen().
    world.dataImport.addEntries(site.origin());

    // Written only after the routes and the activity are in place, so a script that waits for the
    // file finds a prepared site. The content is the bare number and a newline, such as "40123",
    // and replaces what an earlier run left.
    if (parser.isSet(portFileOption)) {
        QFile file(parser.value(portFileOption));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream(stderr) << "reelmonde-site-double: cannot write " << file.fileName() << '\n';
            return 1;
        }
        file.write(QByteArray::number(site.port()) + '\n');
    }
    // Qt::endl flushes, so a script reading the output through a pipe sees the address before the
    // event loop starts.
    QTextStream(stdout) << "reelmonde-site-double listening on " << site.origin().toString() << Qt::endl;
    QTextStream(stdout) << "media server srv-home LAN at "
                        << world.mediaServers.home.url(MediaServerDouble::Address::Lan) << Qt::endl;
    return QCoreApplication::exec();
}
