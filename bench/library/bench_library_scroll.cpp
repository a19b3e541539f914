// Scrolls the real library page from its first entry to the 10,000th, the page loading the sample site's
// large catalogue itself 64 entries at a time with the real posters the site serves, and measures three runs:
//   - the page with posters: frame times, resident memory before the page opens (the page-less figure), at the
//     2,000th and the 10,000th entry, and once the page is left;
//   - a plain GridView of the same cell size and viewport over the same model type, loaded the same way by a
//     bare page controller, whose delegate is a rectangle, the title and the same poster in a plain Image
//     (Qt's own loading and cache, decoded at the cell's size): the frame-time reference;
//   - the page again with the site serving no posters: the memory reference.
// Prints each run's figures and the target lines of scripts/bench: the page's median frame time within 1.5 ×
// the plain grid's, its memory growth from entry 2,000 to 10,000 within 32 MiB, its resident memory at entry
// 10,000 within 1.3 × the run without posters, and back within 10 % of the page-less figure once left.
//
// Each run is a child process of its own (the same program, "--variant page" or "--variant plain"), so that
// none inherits another's heap; the sample site answers from this process meanwhile. A frame is timed from the
// scroll step to the swap of the frame that shows it (basic render loop, no idle wait), one step of 120 px per
// frame; the waits for a further page are not frames. Needs a display (scripts/lib/display-session).
// "--entries N" stops the runs at entry N instead, for a quick look while working on the tile; such a shorter
// run prints its figures but judges no target.

#include "../bench_support.h"
#include "api/media/reelmonde_server_registry.h"
#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/library/library_page_controller.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/kit_shell.h"
#include "widget/kit/widget_setup.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_LibraryPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int fullTargetEntry = 10000;
constexpr int memoryFromEntry = 2000;
constexpr int spanEntries = 2000;
constexpr int catalogueSize = 10240;
constexpr qreal stepPixels = 120;
constexpr double frameRatioLimit = 1.5;
constexpr double growthLimitMiB = 32;
constexpr double residentRatioLimit = 1.3;
constexpr double leftShareLimit = 0.10;

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The value below which `share` of the values lie (nearest rank).
double quantile(std::vector<double> values, double share)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(std::min(values.size() - 1, size_t(share * double(values.size()))));
}

double residentKiB()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : -1;
}

// The page in the window, as the client shows it at "/library".
const char *pageQml = R"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
import Reelmonde.Pages.Library
ApplicationWindow {
    visible: true
    width: 1200
    height: 900
    color: Theme.surface
    OverlayHost {}
    // Made once the page-less figure is read, and let go to leave the page.
    Loader {
        objectName: "pageLoader"
        anchors.fill: parent
        active: false
        sourceComponent: LibraryPage {
            objectName: "page"
        }
    }
}
)";

// The reference: a bare controller loads the same pages into the same model; the grid has the page's cell
// size, viewport and cache buffer, and in each cell a rectangle with the title and the poster, as plain Qt
// loads and shows it.
const char *plainQml = R"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Pages.Library
ApplicationWindow {
    visible: true
    width: 1200
    height: 900
    color: "white"
    LibraryPageController {
        id: controller
    }
    GridView {
        id: grid
        objectName: "grid"
        property var controller: controller
        x: 16
        y: parent.height - height
        width: gridWidth
        height: gridHeight
        cellWidth: cellSize.width
        cellHeight: cellSize.height
        cacheBuffer: 320
        model: controller.entries
        onContentYChanged: controller.viewScrolled(contentY - originY, Math.max(0, contentHeight - height))
        delegate: Rectangle {
            id: cell
            required property string title
            required property var entry
            width: grid.cellWidth - 8
            height: grid.cellHeight - 10
            color: "#e0e0e0"
            Image {
                width: parent.width
                height: parent.height - 40
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize: Qt.size(width, height)
                source: cell.entry.thumbnailUrl
            }
            Text {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 40
                text: cell.title
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
        }
    }
}
)";

struct Run
{
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;
    QQuickItem *grid = nullptr;
    LibraryPageController *controller = nullptr;
};

// Resident memory once the script heap's garbage is collected and deferred deletions ran: what the grid
// keeps, not what it has yet to free.
double residentAfterCollection(Run &run)
{
    run.engine->collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return residentKiB();
}

// Processor time of this process so far, all threads (the software rasteriser's too), in milliseconds.
double processorMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Scrolls `run`'s grid until entry `targetEntry` is in view; gives the figures, none when the run failed.
std::optional<QJsonObject> scrollAndMeasure(Run &run, int targetEntry, QTextStream &out)
{
    QQuickItem *grid = run.grid;
    LibraryPageController *controller = run.controller;
    if (!waitFor([&] { return !controller->loading() && controller->entries()->count() > 0; }, 20000)) {
        out << "the first page did not load\n";
        return std::nullopt;
    }
    const qreal cellWidth = grid->property("cellWidth").toReal();
    const qreal cellHeight = grid->property("cellHeight").toReal();
    const int columns = std::max(1, int(std::lround(grid->width() / cellWidth)));
    QElapsedTimer clock;
    clock.start();
    std::vector<std::vector<double>> spans(std::max(1, targetEntry / spanEntries));
    std::vector<double> frames;
    // Processor time spent in the frames alone: on a loaded machine it varies less than the wall clock.
    double framesProcessorMs = 0;
    double memoryAtFrom = -1;
    double memoryAtTarget = -1;
    // The part of each frame before the buffer swap (interface thread, scene graph and GL commands): under a
    // software rasteriser the swap does the drawing itself.
    std::vector<double> beforeSwap;
    qint64 frameStart = 0;
    QObject::connect(
        run.window, &QQuickWindow::afterRendering, run.window,
        [&] { beforeSwap.push_back(double(clock.nsecsElapsed() - frameStart) / 1e6); }, Qt::DirectConnection);
    QEventLoop frameLoop;
    QObject::connect(run.window, &QQuickWindow::frameSwapped, &frameLoop, &QEventLoop::quit);
    // A window that stops drawing ends the run instead of hanging it.
    QTimer frameTimeout;
    frameTimeout.setSingleShot(true);
    frameTimeout.setInterval(5000);
    QObject::connect(&frameTimeout, &QTimer::timeout, &frameLoop, &QEventLoop::quit);
    while (true) {
        const qreal contentY = grid->property("contentY").toReal();
        const qreal originY = grid->property("originY").toReal();
        const int lastInView = int(std::floor((contentY - originY + grid->height()) / cellHeight) + 1) * columns;
        if (memoryAtFrom < 0 && lastInView >= memoryFromEntry)
            memoryAtFrom = residentAfterCollection(run);
        if (lastInView >= targetEntry) {
            memoryAtTarget = residentAfterCollection(run);
            break;
        }
        const qreal bottom = originY + std::max<qreal>(0, grid->property("contentHeight").toReal() - grid->height());
        if (contentY >= bottom) {
            // At the end of what is loaded: wait for the further page (not a frame of the scroll).
            if (controller->currentPage() >= controller->totalPages()) {
                out << "the catalogue ended at " << controller->entries()->count() << " entries\n";
                return std::nullopt;
            }
            const int loaded = controller->entries()->count();
            if (!waitFor([&] { return controller->entries()->count() > loaded; }, 20000)) {
                out << "no further page after " << loaded << " entries\n";
                return std::nullopt;
            }
            continue;
        }
        const double processorAtStart = processorMs();
        const qint64 start = clock.nsecsElapsed();
        frameStart = start;
        grid->setProperty("contentY", std::min(bottom, contentY + stepPixels));
        run.window->update();
        frameTimeout.start();
        frameLoop.exec();
        if (!frameTimeout.isActive()) {
            out << "no frame within 5 s at entry " << lastInView << '\n';
            return std::nullopt;
        }
        frameTimeout.stop();
        const double frame = double(clock.nsecsElapsed() - start) / 1e6;
        framesProcessorMs += processorMs() - processorAtStart;
        frames.push_back(frame);
        spans.at(std::min<size_t>(spans.size() - 1, size_t(std::max(0, lastInView - 1) / spanEntries)))
            .push_back(frame);
    }
    QJsonArray spanMedians;
    for (const std::vector<double> &span : spans)
        spanMedians.append(median(span));
    const QJsonObject result {
        {u"frames"_s, int(frames.size())},
        {u"medianFrameMs"_s, median(frames)},
        {u"spanMedianFrameMs"_s, spanMedians},
        {u"quartileFrameMs"_s, QJsonArray {quantile(frames, 0.25), quantile(frames, 0.75)}},
        {u"medianBeforeSwapMs"_s, median(beforeSwap)},
        {u"processorPerFrameMs"_s, frames.empty() ? -1 : framesProcessorMs / double(frames.size())},
        {u"memoryFromKiB"_s, memoryAtFrom},
        {u"memoryTargetKiB"_s, memoryAtTarget},
        {u"entriesLoaded"_s, controller->entries()->count()},
        {u"cellWidth"_s, cellWidth},
        {u"cellHeight"_s, cellHeight},
        {u"gridWidth"_s, grid->width()},
        {u"gridHeight"_s, grid->height()},
        {u"columns"_s, columns}};
    return result;
}

// Draws one more frame, so that the scene graph lets go of what the last one showed.
void drawOneFrame(QQuickWindow *window)
{
    QEventLoop frameLoop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &frameLoop, &QEventLoop::quit);
    QTimer::singleShot(2000, &frameLoop, &QEventLoop::quit);
    window->update();
    frameLoop.exec();
}

// Lets the event loop run for a while (posted deletions, the pictures' release).
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// One grid in this process: the state signed in at the parent's site, the window, the scroll.
int runVariant(const QCommandLineParser &parser, const QString &variant)
{
    QTextStream out(stdout);
    QTemporaryDir dataDir;
    // The image cache on disk lives there too.
    qputenv("REELMONDE_DATA_DIR", dataDir.path().toUtf8());
    S::load(u"en"_s);
    AppConfig config = AppConfig::defaults();
    config.siteOrigin = QUrl(parser.value(u"origin"_s));
    config.webAppOrigin = QUrl(u"http://127.0.0.1:9"_s);
    config.dataDir = dataDir.path();
    AppState state(config);
    state.setAppVersion(u"1.0.0"_s);
    state.setAuthToken(parser.value(u"token"_s));
    ReelmondeUser member;
    member.id = parser.value(u"member"_s).toInt();
    member.username = u"member"_s;
    state.setCurrentUser(member);
    ReelmondeServerRegistry::clear();

    KitShell shell;
    AppRouter router(
        QList<AppRoute>(), [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
        [](const QString &) { return RoutePage(); });
    AppNavigation navigation(&router);
    shell.services.setRouter(&router);
    shell.services.setNavigation(&navigation);

    Run run;
    run.engine = std::make_unique<QQmlApplicationEngine>();
    installWidgetKit(*run.engine);
    shell.attachTo(run.engine.get());
    const bool plain = variant == u"plain"_s;
    if (plain) {
        QQmlContext *context = run.engine->rootContext();
        context->setContextProperty(u"gridWidth"_s, parser.value(u"grid-width"_s).toDouble());
        context->setContextProperty(u"gridHeight"_s, parser.value(u"grid-height"_s).toDouble());
        context->setContextProperty(
            u"cellSize"_s, QSizeF(parser.value(u"cell-width"_s).toDouble(), parser.value(u"cell-height"_s).toDouble()));
    }
    run.engine->loadData(plain ? plainQml : pageQml);
    run.window = run.engine->rootObjects().isEmpty() ? nullptr
                                                     : qobject_cast<QQuickWindow *>(run.engine->rootObjects().first());
    if (!run.window) {
        out << "the window did not load\n";
        return 1;
    }
    if (!waitFor([&] { return run.window->isExposed(); }, 10000)) {
        out << "the window did not show\n";
        return 1;
    }
    QObject *loader = run.window->findChild<QObject *>(u"pageLoader"_s);
    double pagelessKiB = -1;
    if (plain) {
        run.grid = run.window->findChild<QQuickItem *>(u"grid"_s);
        run.controller = run.grid ? run.grid->property("controller").value<LibraryPageController *>() : nullptr;
    } else if (loader) {
        drawOneFrame(run.window);
        settle(300);
        pagelessKiB = residentAfterCollection(run);
        loader->setProperty("active", true);
        QQuickItem *page = run.window->findChild<QQuickItem *>(u"page"_s);
        run.grid = page ? page->property("grid").value<QQuickItem *>() : nullptr;
        run.controller = page ? page->property("controller").value<LibraryPageController *>() : nullptr;
    }
    if (!run.grid || !run.controller) {
        out << "the grid did not show\n";
        return 1;
    }
    std::optional<QJsonObject> result = scrollAndMeasure(run, parser.value(u"entries"_s).toInt(), out);
    if (!result)
        return 1;
    if (loader) {
        // Leaves the page as the router does: the page and everything it made go.
        run.grid = nullptr;
        run.controller = nullptr;
        loader->setProperty("active", false);
        settle(200);
        drawOneFrame(run.window);
        settle(300);
        result->insert(u"memoryPagelessKiB"_s, pagelessKiB);
        result->insert(u"memoryLeftKiB"_s, residentAfterCollection(run));
    }
    out << "RESULT " << QJsonDocument(*result).toJson(QJsonDocument::Compact) << '\n';
    return 0;
}

// Signs the first sample member in at the site and gives the token.
QString signIn(const QUrl &origin, const SampleSite &sample)
{
    QNetworkAccessManager network;
    QNetworkRequest request(origin.resolved(QUrl(SiteDouble::apiPath(u"/auth/login"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    const QJsonObject body {{u"login"_s, sample.members.constFirst().username},
                            {u"password"_s, SampleSite::samplePassword.toString()}};
    QNetworkReply *reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QString token = QJsonDocument::fromJson(reply->readAll()).object().value(u"token"_s).toString();
    reply->deleteLater();
    return token;
}

// Runs one grid in a child process while this process's event loop serves the site; its JSON figures.
QJsonObject runChild(const QStringList &arguments, QTextStream &out)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QSG_RENDER_LOOP"_s, u"basic"_s);
    environment.insert(u"QT_QPA_UPDATE_IDLE_TIME"_s, u"0"_s);
    environment.insert(u"QT_QUICK_CONTROLS_STYLE"_s, u"Material"_s);
    // The request log of every page would drown the figures.
    environment.insert(u"QT_LOGGING_RULES"_s, u"reelmonde.*.debug=false"_s);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(15 * 60 * 1000, &loop, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    loop.exec();
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished();
    }
    QJsonObject result;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("RESULT "))
            result = QJsonDocument::fromJson(line.mid(7)).object();
        else if (!line.isEmpty())
            out << "  " << line << '\n';
    }
    return result;
}

QString spansText(const QJsonObject &run)
{
    QStringList medians;
    for (const QJsonValue &value : run.value(u"spanMedianFrameMs"_s).toArray())
        medians.append(QString::number(value.toDouble(), 'f', 2));
    return medians.join(u' ');
}

void printRun(QTextStream &out, const QString &name, const QJsonObject &run, int targetEntry)
{
    const double from = run.value(u"memoryFromKiB"_s).toDouble() / 1024;
    const double target = run.value(u"memoryTargetKiB"_s).toDouble() / 1024;
    out << "  " << name << ": median frame " << QString::number(run.value(u"medianFrameMs"_s).toDouble(), 'f', 2)
        << " ms over " << run.value(u"frames"_s).toInt() << " frames (quartiles "
        << QString::number(run.value(u"quartileFrameMs"_s).toArray().at(0).toDouble(), 'f', 2) << " and "
        << QString::number(run.value(u"quartileFrameMs"_s).toArray().at(1).toDouble(), 'f', 2)
        << " ms; per 2,000 entries: " << spansText(run) << " ms; before the swap "
        << QString::number(run.value(u"medianBeforeSwapMs"_s).toDouble(), 'f', 2) << " ms; processor time "
        << QString::number(run.value(u"processorPerFrameMs"_s).toDouble(), 'f', 2) << " ms a frame); resident memory "
        << QString::number(from, 'f', 1) << " MiB at entry 2,000, " << QString::number(target, 'f', 1)
        << " MiB at entry " << targetEntry << ", growth " << QString::number(target - from, 'f', 1) << " MiB ("
        << run.value(u"entriesLoaded"_s).toInt() << " entries loaded)\n";
}

int runBench(int targetEntry)
{
    QTextStream out(stdout);
    SampleSite sample;
    sample.generateCatalogue(catalogueSize);
    SiteDouble site;
    if (!site.listen()) {
        out << "the sample site cannot listen\n";
        return 1;
    }
    sample.install(site);
    const QString token = signIn(site.origin(), sample);
    if (token.isEmpty()) {
        out << "the sample member could not sign in\n";
        return 1;
    }
    const QStringList common {u"--origin"_s,  site.origin().toString(),
                              u"--token"_s,   token,
                              u"--member"_s,  QString::number(sample.members.constFirst().id),
                              u"--entries"_s, QString::number(targetEntry)};
    out << "Library page scrolled to entry " << targetEntry << " of " << sample.entries.size()
        << " (compact grid, 1200 × 900 window, " << stepPixels << " px per frame, the site's posters):\n";
    out.flush();
    const QJsonObject page = runChild(QStringList {u"--variant"_s, u"page"_s} + common, out);
    if (page.isEmpty()) {
        out << "the page's run failed\n";
        return 1;
    }
    out << "  cells " << QString::number(page.value(u"cellWidth"_s).toDouble(), 'f', 1) << " × "
        << QString::number(page.value(u"cellHeight"_s).toDouble(), 'f', 1) << " px, "
        << page.value(u"columns"_s).toInt() << " columns\n";
    printRun(out, u"library page"_s, page, targetEntry);
    const double pageless = page.value(u"memoryPagelessKiB"_s).toDouble() / 1024;
    const double left = page.value(u"memoryLeftKiB"_s).toDouble() / 1024;
    out << "  library page: resident " << QString::number(pageless, 'f', 1) << " MiB before it opened, "
        << QString::number(left, 'f', 1) << " MiB once left\n";
    out.flush();
    const QJsonObject plain
        = runChild(QStringList {u"--variant"_s, u"plain"_s, u"--cell-width"_s,
                                QString::number(page.value(u"cellWidth"_s).toDouble(), 'f', 6), u"--cell-height"_s,
                                QString::number(page.value(u"cellHeight"_s).toDouble(), 'f', 6), u"--grid-width"_s,
                                QString::number(page.value(u"gridWidth"_s).toDouble(), 'f', 6), u"--grid-height"_s,
                                QString::number(page.value(u"gridHeight"_s).toDouble(), 'f', 6)}
                       + common,
                   out);
    if (plain.isEmpty()) {
        out << "the plain grid's run failed\n";
        return 1;
    }
    printRun(out, u"plain grid  "_s, plain, targetEntry);
    out.flush();
    // The same catalogue with no posters: a blank address is no picture to the client.
    for (SampleSite::Entry &entry : sample.entries)
        entry.thumbnailUrl = u" "_s;
    const QJsonObject bare = runChild(QStringList {u"--variant"_s, u"page"_s} + common, out);
    if (bare.isEmpty()) {
        out << "the run without posters failed\n";
        return 1;
    }
    printRun(out, u"no posters  "_s, bare, targetEntry);

    const double frameRatio
        = page.value(u"medianFrameMs"_s).toDouble() / std::max(1e-6, plain.value(u"medianFrameMs"_s).toDouble());
    const double growth
        = (page.value(u"memoryTargetKiB"_s).toDouble() - page.value(u"memoryFromKiB"_s).toDouble()) / 1024;
    const double residentRatio
        = page.value(u"memoryTargetKiB"_s).toDouble() / std::max(1.0, bare.value(u"memoryTargetKiB"_s).toDouble());
    const double leftShare = (left - pageless) / std::max(1e-6, pageless);
    if (targetEntry != fullTargetEntry) {
        out << "  median frame time ratio " << QString::number(frameRatio, 'f', 2) << ", growth "
            << QString::number(growth, 'f', 1) << " MiB, resident ratio " << QString::number(residentRatio, 'f', 2)
            << ", left " << QString::number(leftShare * 100, 'f', 1) << " % over the page-less figure (a shorter run: "
            << "not judged)\n";
        return 0;
    }
    out << bench::buildNote();
    out.flush();
    char figure[160];
    std::snprintf(figure, sizeof figure, "%.2f ms / %.2f ms", page.value(u"medianFrameMs"_s).toDouble(),
                  plain.value(u"medianFrameMs"_s).toDouble());
    bool met = bench::reportTarget("library scroll with posters, median frame / plain grid", figure, frameRatio,
                                   bench::AtMost, frameRatioLimit);
    std::snprintf(figure, sizeof figure, "%.1f -> %.1f MiB", page.value(u"memoryFromKiB"_s).toDouble() / 1024,
                  page.value(u"memoryTargetKiB"_s).toDouble() / 1024);
    met &= bench::reportTarget("library scroll, resident growth entry 2,000 to 10,000 (MiB)", figure, growth,
                               bench::AtMost, growthLimitMiB);
    std::snprintf(figure, sizeof figure, "%.1f MiB / %.1f MiB", page.value(u"memoryTargetKiB"_s).toDouble() / 1024,
                  bare.value(u"memoryTargetKiB"_s).toDouble() / 1024);
    met &= bench::reportTarget("library scroll, resident at 10,000 / without posters", figure, residentRatio,
                               bench::AtMost, residentRatioLimit);
    std::snprintf(figure, sizeof figure, "%.1f MiB / %.1f MiB", left, pageless);
    met &= bench::reportTarget("library page left, resident / page-less", figure, 1 + leftShare, bench::AtMost,
                               1 + leftShareLimit);
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        {{u"variant"_s, u"Run one grid: page or plain."_s, u"NAME"_s},
         {u"origin"_s, u"Site origin."_s, u"URL"_s},
         {u"token"_s, u"Member token."_s, u"TOKEN"_s},
         {u"member"_s, u"Member id."_s, u"ID"_s},
         {u"cell-width"_s, u"Cell width."_s, u"PX"_s},
         {u"cell-height"_s, u"Cell height."_s, u"PX"_s},
         {u"grid-width"_s, u"Grid width."_s, u"PX"_s},
         {u"grid-height"_s, u"Grid height."_s, u"PX"_s},
         {u"entries"_s, u"Scroll until this entry is in view."_s, u"N"_s, QString::number(fullTargetEntry)}});
    parser.process(app);
    if (parser.isSet(u"variant"_s))
        return runVariant(parser, parser.value(u"variant"_s));
    const int targetEntry = parser.value(u"entries"_s).toInt();
    if (targetEntry < 1) {
        std::fprintf(stderr, "--entries needs a positive count\n");
        return 1;
    }
    return runBench(targetEntry);
}
