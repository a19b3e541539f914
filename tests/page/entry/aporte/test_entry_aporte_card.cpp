#include "api/api_client.h"
#include "core/app_state.h"
#include "doubles/recording_url_opener.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"
#include "page/entry/aporte/library_entry_aporte_card_model.h"
#include "page/entry/entry_page_window.h"
#include "page/entry/library_entry_navigator_controller.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "support/fail_on_warnings.h"
#include "support/kit_window.h"
#include "support/lookup_value.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "widget/kit/sheet_request.h"
#include "widget/kit/snack_bar_queue.h"
#include "widget/kit/ui_kit.h"
#include "widget/kit/widget_setup.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_EntryPlugin)

using namespace Qt::StringLiterals;

// The related site's contribution card on the entry page in a real window against the sample site: Cinéfilo
// (rank "aficionado", 640 tickets) belongs to the related site; the series 103 has a season of three files,
// the film 101 needs a higher rank, the film 102 more tickets, and 104 is refused.
class TestEntryAporteCard : public QObject
{
    Q_OBJECT

    KitWindow _w;
    EntryPageWindow _page {_w};
    std::unique_ptr<SampleSiteWorld> _world;
    /// The series' contribution request hangs while set.
    bool _holdSeries = false;

    bool open(int entryId, int width, bool dark)
    {
        if (!_page.show(_w.newEngine(), width, dark, u"entryId: %1"_s.arg(entryId)))
            return false;
        return _page.waitUntil([this](LibraryEntryNavigatorController &c, EntryDataCache &cache) {
            const int id = c.currentEntryId();
            return cache.hasDetail(id) && !cache.relationsLoading(id) && !cache.userListsLoading(id)
                && (_holdSeries || !cache.aporteLoading(id));
        });
    }
    LibraryEntryNavigatorController *controller() const { return _page.controller(); }
    QQuickItem *item(const QString &name, QQuickItem *within = nullptr) const { return _w.item(name, within); }
    QList<QQuickItem *> items(const QString &name) const { return _w.items(name); }
    LibraryEntryAporteCardModel *card() const
    {
        QQuickItem *found = item(u"libraryAporteCard"_s);
        return found ? found->property("model").value<LibraryEntryAporteCardModel *>() : nullptr;
    }
    // Scrolls the entry sheet until `target` is on screen and stands still there.
    bool reveal(QQuickItem *target)
    {
        QQuickItem *flick = item(u"libraryEntrySheetFlickable"_s);
        auto *content = flick ? flick->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!content || !content->isAncestorOf(target))
            return true;
        QPointF last(-1, -1);
        return waitFor(
            [&] {
                const qreal top = target->mapToItem(content, QPointF(0, 0)).y();
                const qreal y = flick->property("contentY").toReal();
                const QPointF now = target->mapToScene(QPointF(0, 0));
                const bool still = now == last;
                last = now;
                if (top >= y && top + std::min(target->height(), flick->height()) <= y + flick->height())
                    return still;
                const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
                flick->setProperty("contentY", std::clamp(top - 24, 0.0, most));
                return false;
            },
            5000);
    }
    bool click(QQuickItem *target)
    {
        if (!target || !reveal(target))
            return false;
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseMove(_w.window, centre.toPoint());
        QTest::mouseClick(_w.window, Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    // The card alone, drawn off screen on the page's ground, and the window around it.
    void saveScreenshots(const QString &name)
    {
        QQuickItem *target = item(u"libraryAporteCard"_s);
        QVERIFY(target);
        QVERIFY(reveal(target));
        // Two moves: a move to where the pointer already is sends nothing, and a scroll under a resting
        // pointer leaves a stale hover.
        QTest::mouseMove(_w.window, QPoint(_w.window->width() / 2, 3));
        QTest::mouseMove(_w.window, QPoint(_w.window->width() - 2, 2));
        // Hover shades and the tickets' animation settle first.
        letTimePass(400);
        const QSharedPointer<QQuickItemGrabResult> grab = target->grabToImage();
        QVERIFY(grab);
        QVERIFY(waitFor([&] { return !grab->image().isNull(); }, 5000));
        QImage image(grab->image().size() + QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
        image.fill(_w.window->color());
        QPainter painter(&image);
        painter.drawImage(16, 16, grab->image());
        painter.end();
        const QString dir = testOutputDir(QStringLiteral("screenshots"));
        QVERIFY(image.save(dir + u"/entry_aporte_"_s + name + u".png"_s));
        QVERIFY(_w.window->grabWindow().save(dir + u"/entry_aporte_"_s + name + u"_page.png"_s));
    }
    qsizetype redeems() const { return _w.site.requestsTo(SiteDouble::apiPath(u"/library/101/aporte/redeem")).size(); }
    static QString suffix(int width, bool dark) { return QString::number(width) + (dark ? u"_dark"_s : u"_light"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(u"Material"_s);
        QVERIFY(S::load(u"en"_s));
        QVERIFY(_w.start([this](AppConfig &config) { config.imageOrigin = _w.site.origin(); }));
        qputenv("REELMONDE_DATA_DIR", _w.dataDir.path().toUtf8());
        _world = std::make_unique<SampleSiteWorld>();
        QVERIFY(_world->install(_w.site));
        _w.site.route("GET", SiteDouble::apiPath(u"/library/103/aporte"), [this](const RecordedRequest &request) {
            return _holdSeries ? ScriptedResponse::hang() : _world->aporte.aporteAnswer(request);
        });
        const OrderedJsonObject body {{u"login"_s, u"cinefilo"_s},
                                      {u"password"_s, SampleSite::samplePassword.toString()}};
        const ApiResponse response = awaitTask(ApiClient::send(
            {.method = "POST", .path = u"/auth/login"_s, .body = body.toJson(), .tokenPolicy = TokenPolicy::None}));
        QCOMPARE(response.statusCode, 200);
        _w.state->setAuthToken(QJsonDocument::fromJson(response.body).object().value(u"token").toString());
        ReelmondeUser member;
        member.id = 1;
        member.username = u"cinefilo"_s;
        member.reelmondeVintoriumUser = true;
        _w.state->setCurrentUser(member);
    }
    void init()
    {
        failOnUnexpectedWarnings();
        _holdSeries = false;
        _w.site.clearRequests();
    }
    void cleanup()
    {
        _page.closeSheets();
        _w.close();
    }

    // While the first load runs the card is its tags with counts 0 and the bar; then the season's group
    // stands open with its three files, the first already played ("Free").
    void loadingThenFileGroups_data() { addWidthThemeRows(); }
    void loadingThenFileGroups()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        _holdSeries = true;
        QVERIFY(open(103, width, dark));
        QTRY_VERIFY(card());
        QVERIFY(card()->loading());
        QVERIFY(item(u"libraryAporteLoading"_s));
        QCOMPARE(card()->downloadCount() + u'/' + card()->onlineCount(), u"0/0"_s);
        QVERIFY(!item(u"libraryAporteGroups"_s));
        QVERIFY(!item(u"libraryAporteTickets"_s));
        saveScreenshots(u"loading_"_s + suffix(width, dark));

        _holdSeries = false;
        controller()->cache()->loadEntryAporte(103);
        QTRY_VERIFY(card()->hasData() && !card()->loading());
        QTRY_VERIFY(item(u"libraryAporteGroups"_s));
        QVERIFY(!item(u"libraryAporteLoading"_s));
        QCOMPARE(card()->downloadCount() + u'/' + card()->onlineCount(), u"3/17"_s);
        QCOMPARE(item(u"libraryAporteTickets"_s)->property("text").toString(), u"640"_s);
        // One group: open at once.
        QTRY_COMPARE(items(u"libraryAporteFileRow"_s).size(), 3);
        const QVariantMap firstRow = card()->groups().first().toMap().value(u"rows"_s).toList().first().toMap();
        QCOMPARE(firstRow.value(u"shownName"_s).toString(), u"1x01 · Twin Peaks 1x01"_s);
        QCOMPARE(firstRow.value(u"play"_s).toMap().value(u"secondLine"_s).toString(), u"Free"_s);
        QCOMPARE(firstRow.value(u"download"_s).toMap().value(u"secondLine"_s).toString(), u"12"_s);
        saveScreenshots(u"groups_"_s + suffix(width, dark));
    }

    // A closed tile stays closed when the record is loaded again.
    void groupTileKeepsItsStateThroughReloads()
    {
        QVERIFY(open(103, 1200, false));
        QTRY_COMPARE(items(u"libraryAporteFileRow"_s).size(), 3);
        QVERIFY(click(item(u"libraryAporteGroupHeader"_s)));
        QTRY_COMPARE(items(u"libraryAporteFileRow"_s).size(), 0);
        controller()->cache()->loadEntryAporte(103);
        QTRY_VERIFY(!card()->loading());
        QVERIFY(item(u"libraryAporteGroupHeader"_s));
        QCOMPARE(items(u"libraryAporteFileRow"_s).size(), 0);
        QVERIFY(click(item(u"libraryAporteGroupHeader"_s)));
        QTRY_COMPARE(items(u"libraryAporteFileRow"_s).size(), 3);
    }

    // The counters open the members who redeemed, by mode.
    void countersOpenTheRedeemers()
    {
        QVERIFY(open(103, 1200, false));
        QVERIFY(click(item(u"libraryAporteDownloadCounter"_s)));
        QTRY_COMPARE(_page.sheets().size(), 1);
        QCOMPARE(_page.sheets().first()->title(), u"Downloads"_s);
        _page.sheets().first()->dismiss();
        QTRY_VERIFY(!item(u"sheetPanel"_s));
        QVERIFY(click(item(u"libraryAporteOnlineCounter"_s)));
        QTRY_COMPARE(_page.sheets().size(), 2);
        QCOMPARE(_page.sheets().last()->title(), u"Views"_s);
    }

    // Below the required rank both buttons are dimmed; a press says why and asks nothing of the site.
    void rankRefusal_data() { addWidthThemeRows(); }
    void rankRefusal()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(open(101, width, dark));
        QTRY_VERIFY(card() && card()->hasData());
        QTRY_VERIFY(item(u"libraryAportePlay"_s));
        QQuickItem *play = item(u"libraryAportePlay"_s);
        QCOMPARE(play->opacity(), 0.6);
        QCOMPARE(item(u"libraryAporteDownload"_s)->opacity(), 0.6);
        // A single file: its row shows no name.
        QVERIFY(
            !card()->groups().first().toMap().value(u"rows"_s).toList().first().toMap().value(u"showsName"_s).toBool());
        saveScreenshots(u"rank_refusal_"_s + suffix(width, dark));
        QVERIFY(click(play));
        QTRY_COMPARE(UiKit::of(_w.engine.get())->snackBar()->message(), u"You do not have a high enough rank"_s);
        QCOMPARE(redeems(), 0);
    }

    // Without files and with too few tickets the card tells so in place of the files.
    void accessMessage_data() { addWidthThemeRows(); }
    void accessMessage()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(open(102, width, dark));
        QTRY_VERIFY(card() && card()->hasData());
        QCOMPARE(card()->accessMessage(), u"You do not have enough tickets"_s);
        QVERIFY(item(u"libraryAporteAccessMessage"_s));
        QVERIFY(!item(u"libraryAporteGroups"_s));
        saveScreenshots(u"tickets_refusal_"_s + suffix(width, dark));
    }

    // Download redeems the file with the site, hands its web address to the system and, once the record is
    // reloaded, the row reads "Free" and the tickets line shows the new balance; Info opens the file's sheet.
    void downloadThenFree()
    {
        QVERIFY(open(103, 1200, false));
        RecordingUrlOpener opener;
        opener.openableSchemes = {u"http"_s};
        controller()->redeemer()->setUrlOpener(&opener);
        QTRY_COMPARE(items(u"libraryAporteDownload"_s).size(), 3);
        // Info first: the download's snack bar would stand over the rows.
        QVERIFY(click(items(u"libraryAporteInfo"_s).at(1)));
        QTRY_COMPARE(_page.sheets().size(), 1);
        QCOMPARE(_page.sheets().first()->title(), u"Twin Peaks 1x02"_s);
        _page.sheets().first()->dismiss();
        QTRY_VERIFY(!item(u"sheetPanel"_s));
        QVERIFY(click(items(u"libraryAporteDownload"_s).first()));
        QTRY_COMPARE(UiKit::of(_w.engine.get())->snackBar()->message(), u"Download started. Tickets deducted: 12"_s);
        const QList<RecordedRequest> sent = _w.site.requestsTo(SiteDouble::apiPath(u"/library/103/aporte/redeem"));
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
        QCOMPARE(body.value(u"mode"_s).toString(), u"DD"_s);
        QCOMPARE(body.value(u"file_name"_s).toString(), u"Twin Peaks/Season 1/Twin Peaks 1x01.mkv"_s);
        QCOMPARE(body.value(u"episode_ref"_s).toString(), u"1x01"_s);
        QCOMPARE(body.value(u"display_label"_s).toString(), u"Twin Peaks"_s);
        QCOMPARE(body.value(u"source"_s).toString(), u"aporte_vintorium"_s);
        QCOMPARE(opener.openedUrls().size(), 1);
        QCOMPARE(opener.openedUrls().first().scheme(), u"http"_s);
        QTRY_COMPARE(card()
                         ->groups()
                         .first()
                         .toMap()
                         .value(u"rows"_s)
                         .toList()
                         .first()
                         .toMap()
                         .value(u"download"_s)
                         .toMap()
                         .value(u"secondLine"_s)
                         .toString(),
                     u"Free"_s);
        QTRY_COMPARE(propertyOf(item(u"libraryAporteTickets"_s), "text").toString(), u"628"_s);

        controller()->redeemer()->setUrlOpener(nullptr);
        _world->aporte.downloaded.clear();
        _world->sample.members.first().ticketsCurrent = 640;
    }

    // An entry the site refuses has no card at all.
    void refusedEntryHasNoCard()
    {
        QVERIFY(open(104, 1200, false));
        QVERIFY(controller()->cache()->aporteForbidden(104));
        QVERIFY(!item(u"libraryAporteCard"_s));
    }
};

REELMONDE_TEST_CASE(TestEntryAporteCard)
#include "test_entry_aporte_card.moc"
