#include "doubles/sample_site.h"
#include "doubles/sample_site_catalogue.h"
#include "doubles/sample_site_community.h"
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

    SampleSite sample;
    SampleSiteCommunity community(sample);
    SampleSiteCatalogue catalogue(sample);
    QString members;
    for (const SampleSite::Member &member : std::as_const(sample.members))
        members += u"  %1 (%2)\n"_s.arg(member.username, member.email);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"A local stand-in for the Reelmonde community site, for running and testing the client.\n"
        "It listens on 127.0.0.1 only and serves a small in-memory sample site under /wp-json/reelmonde/v1:\n"
        "the status endpoint, sign-in, the token check, sign-out, a few catalogue entries with ratings, lists,\n"
        "watch logs, reviews with replies and votes, playback progress, and private messages between the members.\n\n"
        "Sample members, all with the password \"%1\":\n%2\n"
        "Point the client at it with --site-origin http://127.0.0.1:PORT or REELMONDE_SITE_ORIGIN."_s.arg(
            SampleSite::samplePassword, members));
    parser.addHelpOption();
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on (default 0: a free port)."_s, u"PORT"_s, u"0"_s);
    const QCommandLineOption portFileOption(u"port-file"_s, u"Write the port to FILE once listening (for scripts)."_s,
                                            u"FILE"_s);
    const QCommandLineOption versionOption(u"site-version"_s, u"Client version the site requires (default 1.0.0)."_s,
                                           u"VERSION"_s, u"1.0.0"_s);
    const QCommandLineOption maintenanceOption(u"maintenance"_s, u"Report the site as closed for maintenance."_s);
    parser.addOptions({portOption, portFileOption, versionOption, maintenanceOption});
    parser.process(app);

    bool validPort = false;
    const uint port = parser.value(portOption).toUInt(&validPort);
    if (!validPort || port > 65535) {
        QTextStream(stderr) << "reelmonde-site-double: invalid port " << parser.value(portOption) << '\n';
        return 2;
    }
    sample.version = parser.value(versionOption);
    sample.status = parser.isSet(maintenanceOption) ? 0 : 1;

    SiteDouble site;
    if (!site.listen(static_cast<quint16>(port))) {
        QTextStream(stderr) << "reelmonde-site-double: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    sample.install(site);
    community.install(site);
    catalogue.install(site);
    catalogue.addSampleActivity();
    catalogue.follows = [&community](int follower, int followed) {
        return community.follows.contains({follower, followed});
    };

    if (parser.isSet(portFileOption)) {
        QFile file(parser.value(portFileOption));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream(stderr) << "reelmonde-site-double: cannot write " << file.fileName() << '\n';
            return 1;
        }
        file.write(QByteArray::number(site.port()) + '\n');
    }
    QTextStream(stdout) << "reelmonde-site-double listening on " << site.origin().toString() << Qt::endl;
    return QCoreApplication::exec();
}
