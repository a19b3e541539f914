// Time from the open command to the first frame drawn, for the client's player (libmpv's render API on
// OpenGL, drawn by MpvVideoItem in a window) and for the mpv command-line player decoding the first frame
// of the same file from the same media-server double, minus mpv's process start with nothing to play.
// Needs a display (scripts/lib/display-session) and the "mpv" package.

#include "../bench_support.h"
#include "core/url_encoding.h"
#include "doubles/cast/media_fixtures.h"
#include "doubles/media_server_double.h"
#include "doubles/sample_media_servers.h"
#include "player/mpv_player.h"
#include "player/mpv_video_item.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Seven rounds, run one after another on the main thread, where a nested event loop waits for each
// timed step while the media double answers. Each round times the client player in one shared
// window, then an mpv process that decodes one frame of the same URL, then an mpv process with
// nothing to play. Failures travel as negative times, and one of them ends the program with exit
// code 1. Otherwise the medians of the rounds are printed, and the client's median over mpv's net
// wall time decides the exit code.
constexpr int runs = 7;

// Takes a copy, so the sort leaves the caller's rounds in order. With 7 values it returns index 3,
// the exact middle; an even count gives the upper of the two middle values, and an empty vector
// makes at() throw.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Milliseconds until the item drew its first frame of the film; negative on failure.
double clientFirstFrame(QQuickWindow &window, const QString &url)
{
    // Declared before the item that is given a pointer to it, so the item is destroyed first on
    // return.
    MpvPlayer player(MpvPlayer::Output::Picture);
    MpvVideoItem item(window.contentItem());
    item.setSize(window.size());
    item.setPlayer(&player);
    QEventLoop loop;
    QObject::connect(&item, &MpvVideoItem::firstFrameDrawn, &loop, &QEventLoop::quit);
    QObject::connect(&player, &MpvPlayer::openFailed, &loop, &QEventLoop::quit);
    // The loop ends on the first frame, a failed open or this 20 s limit, and does not tell which;
    // the frame count read at the end does.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    // Started only now, so building the player and the item is not counted.
    clock.start();
    player.open(url, true);
    loop.exec();
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    return item.framesDrawn() > 0 ? elapsed : -1;
}

struct MpvTimes
{
    /// Wall time of the whole run.
    double wall = -1;
    /// From mpv's own log clock: opening the URL to the video output's first frame.
    double openToFrame = -1;
};

// The mpv program with these arguments, the double answering meanwhile; negative times on failure.
MpvTimes mpvRun(const QStringList &arguments, bool mustSucceed)
{
    QProcess mpv;
    QEventLoop loop;
    QObject::connect(&mpv, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that fails to start never emits finished, so without this connection the loop
    // would wait forever.
    QObject::connect(&mpv, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    // Without the user's configuration and with null outputs, runs are comparable; the time stamps
    // and verbose level supply the log lines parsed below.
    mpv.start(u"mpv"_s,
              QStringList {u"--no-config"_s, u"--msg-time"_s, u"--msg-level=all=v"_s, u"--ao=null"_s, u"--vo=null"_s}
                  + arguments);
    loop.exec();
    MpvTimes times;
    // The exit code counts only when the caller asks for it; the run with nothing to play is
    // needed for its duration alone.
    if (mpv.error() == QProcess::FailedToStart || (mustSucceed && mpv.exitCode() != 0))
        return times;
    times.wall = double(clock.nsecsElapsed()) / 1e6;
    // "[  0.022523] [ffmpeg] Opening <url>" … "[  0.051010] [cplayer] VO: [null] 640x360 yuv420p"
    static const QRegularExpression stamped(u"^\\[\\s*([0-9.]+)\\] (?:\\[([\\w/]+)\\] )?(.*)$"_s);
    double opened = -1;
    const QByteArray output = mpv.readAllStandardOutput() + mpv.readAllStandardError();
    for (const QByteArray &raw : output.split('\n')) {
        const QRegularExpressionMatch line = stamped.match(QString::fromUtf8(raw));
        if (!line.hasMatch())
            continue;
        // Log stamps are in seconds: 0.022523 becomes 22.523 ms.
        const double at = line.captured(1).toDouble() * 1000.0;
        if (opened < 0 && line.captured(2) == u"ffmpeg" && line.captured(3).startsWith(u"Opening http"))
            opened = at;
        // Only the first such line after the opening counts. With the sample lines above, 51.010 -
        // 22.523 gives 28.487 ms.
        if (opened >= 0 && times.openToFrame < 0 && line.captured(3).startsWith(u"VO: ["))
            times.openToFrame = at - opened;
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the graphics API chosen before the first QQuickWindow is constructed.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    qputenv("REELMONDE_AUDIO_OUTPUT", "null");
    QLoggingCategory::setFilterRules(u"reelmonde.player.info=false"_s);

    QString error;
    const std::optional<MediaFixtures::SampleFilm> film
        = MediaFixtures::sampleFilm(SampleMediaServers::defaultFilmCache(), &error);
    if (!film) {
        std::fprintf(stderr, "no sample film: %s\n", qPrintable(error));
        return 1;
    }
    MediaServerDouble server(u"srv-bench"_s, u"Bench"_s);
    if (!server.listen()) {
        std::fprintf(stderr, "the media double cannot listen\n");
        return 1;
    }
    server.acceptToken(u"bench-token"_s);
    server.media.insert(u"/films/sample.mkv"_s, {film->film, film->hlsDirectory, film->subtitle});
    const QString url = server.url(MediaServerDouble::Address::Lan) + u"/api/v1/stream?"_s
        + formQuery({{u"path"_s, u"/films/sample.mkv"_s}, {u"token"_s, u"bench-token"_s}});

    QQuickWindow window;
    window.resize(1280, 720);
    window.show();
    QEventLoop shown;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &shown, &QEventLoop::quit);
    QTimer::singleShot(5000, &shown, &QEventLoop::quit);
    // Waits for a first swapped frame, or 5 s at most, so that showing the window does not fall
    // into the first measured run.
    shown.exec();

    std::vector<double> client;
    std::vector<double> wall;
    std::vector<double> logged;
    std::vector<double> start;
    for (int i = 0; i < runs; ++i) {
        const double frame = clientFirstFrame(window, url);
        const MpvTimes decode = mpvRun({u"--frames=1"_s, url}, true);
        const MpvTimes nothing = mpvRun({u"--idle=no"_s}, false);
        // The empty run's openToFrame is left out because it opens no URL and so stays at -1.
        if (frame < 0 || decode.wall < 0 || decode.openToFrame < 0 || nothing.wall < 0) {
            std::fprintf(stderr, "a run failed (client %.1f, mpv %.1f / %.1f, mpv start %.1f)\n", frame, decode.wall,
                         decode.openToFrame, nothing.wall);
            return 1;
        }
        client.push_back(frame);
        // Process start is subtracted within the round, so the reported figure is the median of
        // the differences, not the difference of two medians.
        wall.push_back(decode.wall - nothing.wall);
        logged.push_back(decode.openToFrame);
        start.push_back(nothing.wall);
    }
    const double ours = median(client);
    const double theirs = median(wall);
    const double theirsLogged = median(logged);
    std::printf("Open to first frame of the 640x360 H.264 sample film from the loopback media double, median of %d\n",
                runs);
    std::printf("  client player, drawn by the render API on OpenGL  %7.1f ms\n", ours);
    std::printf("  mpv --frames=1 --vo=null, wall minus process start %6.1f ms  (process start %.1f ms; the wall\n"
                "    time includes mpv's playback teardown)\n",
                theirs, median(start));
    std::printf("  mpv, its own log clock from opening to first frame %6.1f ms\n", theirsLogged);
    std::printf("  client / mpv wall                                 %7.2f  (target at most 1.50)\n", ours / theirs);
    std::printf("  client / mpv log clock                            %7.2f\n", ours / theirsLogged);
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.1f ms / %.1f ms", ours, theirs);
    // Only the ratio to the wall time sets the exit code; the log clock ratio is just printed.
    return bench::reportTarget("player open to first frame, client / mpv", figures, ours / theirs, bench::AtMost, 1.5)
        ? 0
        : 1;
}
