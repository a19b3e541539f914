/*
 * Shows the ticket history page in a real window whose site is a scripted double, then checks what
 * appears and what was asked of the site. Each test routes the ledger path first. The `open()`
 * helper then starts the window, gives the signed-in user a rank, pushes the page and waits for
 * its controller to finish loading; the profile tab test does the same steps itself around its own
 * host page. From there the tests act through items found by object name or straight on the
 * controller. Request counts include the page's first load, so a test's own loads start at the
 * second.
 */
#include "generated/s.h"
#include "shell/routing/app_router_factory.h"
#include "support/fail_on_warnings.h"
#include "support/inbox_window_fixture.h"
#include "support/test_case.h"
#include "support/test_deadline.h"
#include "widget/ticket/mycred_ticket_history_controller.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QString logPath()
{
    return SiteDouble::apiPath(u"/mycred/ticket-log");
}

QJsonObject member(int id, const QString &login, const QString &name)
{
    return {{u"user_id"_s, id}, {u"user_login"_s, login}, {u"user_display_name"_s, name}};
}

// `row` is a copy, so the caller's object stays as it was. A key found in both takes the value
// from `who`, since `insert` replaces.
QJsonObject withMember(QJsonObject row, const QJsonObject &who)
{
    for (auto it = who.begin(); it != who.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// A ledger page as the site words it: every kind of card, entities and markup in titles included.
QJsonArray sampleRows()
{
    // Eight rows, newest first, each 100000 seconds older than the one before. Tests compare the
    // number of cards with 8, so a row added here changes those checks too.
    const QJsonObject titan = member(4, u"cinemaven"_s, u"Cine Maven"_s);
    const QJsonObject link = {{u"library_entry_id"_s, 102}, {u"post_title"_s, u"Cl&#233;o de 5 &#224; 7"_s}};
    QJsonArray rows;
    rows.append(withMember({{u"ref"_s, u"reelmonde_rating_new"_s},
                            {u"creds"_s, 2},
                            {u"time"_s, 1767200000},
                            {u"link"_s, link},
                            {u"library_rating"_s, QJsonObject {{u"kind"_s, u"rating"_s}, {u"value"_s, 8.25}}}},
                           titan));
    rows.append(withMember({{u"ref"_s, u"reelmonde_content_redeem_online"_s},
                            {u"creds"_s, -15},
                            {u"time"_s, 1767100000},
                            {u"link"_s,
                             QJsonObject {{u"library_entry_id"_s, 104},
                                          {u"post_title"_s, u"Tom &amp; Jerry &lt;b&gt;classics&lt;/b&gt;"_s},
                                          {u"content_label"_s, u"1080p · Online"_s}}}},
                           titan));
    rows.append(withMember({{u"ref"_s, u"transfer"_s},
                            {u"creds"_s, -40},
                            {u"time"_s, 1767000000},
                            {u"transfer"_s,
                             QJsonObject {{u"direction"_s, u"sent"_s},
                                          {u"counterparty_user_id"_s, 3},
                                          {u"counterparty_display_name"_s, u"Kino Fan"_s}}}},
                           titan));
    rows.append(withMember(
        {{u"ref"_s, u"reelmonde_comment_like_vp"_s},
         {u"creds"_s, 1},
         {u"time"_s, 1766900000},
         {u"link"_s, QJsonObject {{u"library_entry_id"_s, 103}, {u"post_title"_s, u"Twin Peaks"_s}}},
         {u"comment_vote"_s, QJsonObject {{u"voter_user_id"_s, 2}, {u"voter_display_name"_s, u"Movie Goer"_s}}}},
        titan));
    rows.append(withMember(
        {{u"ref"_s, u"badge_reward"_s},
         {u"creds"_s, 50},
         {u"time"_s, 1766800000},
         {u"badge"_s, QJsonObject {{u"category"_s, u"aportador"_s}, {u"metal"_s, u"oro"_s}, {u"level"_s, 2}}}},
        member(2, u"moviegoer"_s, u"Movie Goer"_s)));
    rows.append(withMember({{u"ref"_s, u"site_visit"_s}, {u"creds"_s, 1}, {u"time"_s, 1766700000}},
                           member(1, u"cinefilo"_s, u"Cinéfilo"_s)));
    // The link has an entry id but no title, and the amount is a fraction.
    rows.append(withMember({{u"ref"_s, u"link_click"_s},
                            {u"creds"_s, 0.5},
                            {u"time"_s, 1766600000},
                            {u"link"_s, QJsonObject {{u"library_entry_id"_s, 101}}}},
                           titan));
    // The one row built without `withMember()`: user id 0, no login or display name, a capitalised
    // reference, and a counterparty known by login alone.
    rows.append(QJsonObject {
        {u"ref"_s, u"Transfer"_s},
        {u"user_id"_s, 0},
        {u"creds"_s, 2.5},
        {u"time"_s, 1766500000},
        {u"transfer"_s, QJsonObject {{u"direction"_s, u"received"_s}, {u"counterparty_login"_s, u"ghost"_s}}}});
    return rows;
}

// The pagination is fixed and does not follow `rows`: 120 records at 50 a page make 3 pages, even
// with eight rows sent. The page text checked in `screens()` comes from these numbers.
ScriptedResponse ledger(const QJsonArray &rows, int page = 1)
{
    return ScriptedResponse::json(
        200,
        QJsonObject {
            {u"success"_s, true},
            {u"items"_s, rows},
            {u"pagination"_s,
             QJsonObject {{u"total"_s, 120}, {u"per_page"_s, 50}, {u"current_page"_s, page}, {u"total_pages"_s, 3}}}});
}

} // namespace

// The ticket history in the real window over a scripted site: its cards, filter sheet and range picker, chips,
// the rank lock, the error with Retry and the embedded form, in both themes at both widths and right to left.
class TestTicketHistoryPage : public QObject
{
    Q_OBJECT

    static MycredTicketHistoryController *controller(const InboxWindowFixture &f)
    {
        return f.shell.find<MycredTicketHistoryController>("ticketHistoryController");
    }
    // The controller is looked up again on each poll, so the wait may begin before the page has
    // created it. A load that ends in an error, or a locked rank that asks nothing, must also end
    // with `hasLoaded()` true, as `open()` waits here in those cases as well.
    static bool settled(const InboxWindowFixture &f)
    {
        return reelmonde::test::waitFor([&f] {
            MycredTicketHistoryController *c = controller(f);
            return c && c->hasLoaded() && !c->loading();
        });
    }
    // Gives false as soon as a step fails, so callers wrap it in QVERIFY. The ledger route must be
    // set beforehand, because the page's first load happens in here.
    static bool open(InboxWindowFixture &f, int width, bool dark, const QString &rank, bool embedded = false,
                     const QString &language = u"en"_s)
    {
        // Routed before `start()`, so the window finds an empty conversation list from the outset.
        f.site.route("GET", SiteDouble::apiPath(u"/messages/conversations"),
                     ScriptedResponse::json(200, R"({"success":true,"conversations":[]})"));
        if (!f.start(width, 800, dark, language))
            return false;
        // The rank goes in after the start and before the page is pushed, so the first load
        // already sees it. Set later, a locked rank could let a ledger request out, which
        // `screens()` forbids.
        ReelmondeUser user = f.shell.state.currentUser();
        user.rankSlug = rank;
        f.shell.state.setCurrentUser(user);
        if (embedded)
            f.shell.router->pushPage(pageSource(u"Widgets/ticket/MycredTicketHistoryPage.qml"_s),
                                     {{u"embedded"_s, true}, {u"fixedUserId"_s, 4}});
        else
            f.shell.navigation->openTicketHistory();
        // The page's name is checked before the wait on the controller, so a push that landed
        // elsewhere fails without waiting for a load.
        return f.settled() && f.topPage()->objectName() == u"ticketHistoryPage"_s && settled(f);
    }
    // Returns the sheet's dates field, or null when the sheet did not open in time. The Apply
    // button stands for the open sheet here and in the tests that wait for it to close.
    static QObject *openSheet(const InboxWindowFixture &f)
    {
        f.click(f.item(u"ticketHistoryFilters"_s));
        if (!reelmonde::test::waitFor([&f] { return f.item(u"ticketHistoryFiltersApply"_s) != nullptr; }))
            return nullptr;
        // Let the sheet's rise end before a picture or a tap.
        reelmonde::test::letTimePass(400);
        return f.item(u"ticketHistoryDatesField"_s);
    }

private Q_SLOTS:
    // Qt Quick Controls takes its style before the first QML that imports it is loaded, so this is
    // set once, ahead of all windows.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // Qt Test calls this before every data row as well as every plain test.
    void init() { failOnUnexpectedWarnings(); }

    // Eight modes by two themes by two widths give 32 rows, and the two Arabic ones make 34. The
    // row name becomes part of the screenshot's name, so it must stay unique.
    void screens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        for (const QString &mode : {u"rows"_s, u"filters"_s, u"picker"_s, u"chips"_s, u"blocked"_s, u"error"_s,
                                    u"embedded"_s, u"embedded-blocked"_s}) {
            for (const bool dark : {false, true}) {
                for (const int width : {500, 1200})
                    QTest::addRow("%s-%s-%d", qPrintable(mode), dark ? "dark" : "light", width)
                        << mode << dark << width << u"en"_s;
            }
        }
        QTest::newRow("rows-ar-rtl-1200") << u"rows"_s << false << 1200 << u"ar"_s;
        QTest::newRow("chips-ar-rtl-500") << u"chips"_s << true << 500 << u"ar"_s;
    }

    void screens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        InboxWindowFixture f;
        // The route has to match the mode before `open()`, since the first load decides whether
        // cards or the error show.
        if (mode == u"error")
            f.site.route("GET", logPath(), ScriptedResponse::error(500, "mycred_unavailable", "down"));
        else
            f.site.route("GET", logPath(), ledger(sampleRows()));
        // Taken from the mode's two ends, so "embedded-blocked" sets both flags, while "blocked"
        // and "embedded" set one each.
        const bool blocked = mode.endsWith(u"blocked");
        const bool embedded = mode.startsWith(u"embedded");
        QVERIFY(open(f, width, dark, blocked ? u"leyenda"_s : u"titan"_s, embedded, language));
        MycredTicketHistoryController *history = controller(f);
        if (blocked) {
            // The lock is decided without the site: the page counts as loaded, yet no ledger
            // request went out. The embedded form shows its lock under another object name than
            // the full page.
            QVERIFY(f.site.requestsTo(logPath()).isEmpty());
            QVERIFY(f.item(embedded ? u"profileTabLocked"_s : u"ticketHistoryAccessBlocked"_s));
            QVERIFY(history->errorMessage().contains(u"Titan"_s));
        } else if (mode == u"error") {
            QVERIFY(f.item(u"ticketHistoryError"_s));
            QVERIFY(f.item(u"ticketHistoryRetry"_s));
        } else {
            // Reached by every mode that is neither blocked nor an error, so the filter, picker
            // and chip modes check the plain list before they go on.
            const QList<QQuickItem *> cards = f.items(u"ticketHistoryCard"_s);
            QCOMPARE(cards.size(), 8);
            // From 720 px two cards stand side by side, aligned at their tops.
            const bool wide = width - 2 * 16 >= 720;
            QCOMPARE(f.topPage()->property("wide").toBool(), wide);
            // Retried because the cards may be placed after the load ends. At 1200 px the sum is
            // 1200 - 32 = 1168, so the first two share a y; at 500 px it is 468, so they must
            // differ.
            QTRY_COMPARE(cards.at(0)->y() == cards.at(1)->y(), wide);
            // The embedded form drops the search field but keeps the filter button.
            QCOMPARE(bool(f.item(u"ticketHistorySearch"_s)), !embedded);
            QVERIFY(f.item(u"ticketHistoryFilters"_s));
            // Only the English rows pin the wording. For Arabic the expected value is the item's
            // own text, so that line asks no more than that the item exists.
            QCOMPARE(f.item(u"ticketHistoryPageText"_s)->property("text").toString(),
                     language == u"en" ? u"Page 1 of 3\n120 records"_s
                                       : f.item(u"ticketHistoryPageText"_s)->property("text").toString());
        }
        // Reference, scope and dates each differ from the unfiltered state, so each must bring its
        // own chip.
        if (mode == u"chips") {
            history->applyFilters(u"roulette"_s, u"following"_s, u"2026-03-01"_s, u"2026-03-03"_s);
            QVERIFY(settled(f));
            QVERIFY(f.item(u"ticketHistoryChip_ref"_s));
            QVERIFY(f.item(u"ticketHistoryChip_dates"_s));
            QVERIFY(f.item(u"ticketHistoryChip_scope"_s));
            // The field and the controller are both set directly, with no typing, so the picture
            // shows a search next to the chips.
            f.shell.find<QQuickItem>("ticketHistorySearch")->setProperty("text", u"kinofan"_s);
            history->setSearchText(u"kinofan"_s);
        }
        // Both modes open the sheet over filters already applied, so its fields must start from
        // the controller's values. The picker mode then goes one step further, into the date
        // dialog.
        if (mode == u"filters" || mode == u"picker") {
            history->applyFilters(u"content_online"_s, u"all"_s, u"2026-03-01"_s, u"2026-03-03"_s);
            QVERIFY(settled(f));
            QQuickItem *dates = qobject_cast<QQuickItem *>(openSheet(f));
            QVERIFY(dates);
            QCOMPARE(f.item(u"ticketHistoryDatesValue"_s)->property("text").toString(),
                     u"2026-03-01 \u2014 2026-03-03"_s);
            if (mode == u"picker") {
                f.click(dates);
                QTRY_VERIFY(f.shell.find<QObject>("datePickerDialog")->property("opened").toBool());
                reelmonde::test::letTimePass(300);
            }
        }
        f.saveScreenshot(u"ticket-history-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    // A rating card in a narrow column: a short kind leaves its detail ("Heat & Dust → 7.3") the width to
    // stand on one line, at the end of the card, rather than wrapping it in half the card.
    void aRatingDetailKeepsToOneLine_data()
    {
        QTest::addColumn<qreal>("cardWidth");
        QTest::newRow("280 wide") << 280.0;
        QTest::newRow("340 wide") << 340.0;
    }
    void aRatingDetailKeepsToOneLine()
    {
        QFETCH(qreal, cardWidth);
        InboxWindowFixture f;
        f.site.route("GET", logPath(), ledger(sampleRows()));
        QVERIFY(open(f, 500, false, u"titan"_s));
        // Built with the window's own engine, so the card resolves the same module and can be
        // placed in that window.
        QQmlComponent component(f.shell.engine.get());
        component.setData("import Reelmonde.Widgets\nTicketHistoryEntryCard {}", {});
        // A stand-alone card has no list to feed it, so all its values are given here. They are
        // set at creation, which is how required properties must be supplied; the width is among
        // them, so the first layout already uses it.
        const QVariantMap properties {
            {u"index"_s, 0},
            {u"memberLine"_s, u"Cine Maven"_s},
            {u"memberUserId"_s, 4},
            {u"memberTappable"_s, true},
            {u"avatarUrl"_s, QString()},
            {u"timeText"_s, u"31/12/2025 17:33"_s},
            {u"amountText"_s, u"+2"_s},
            {u"amountNegative"_s, false},
            {u"activityLabel"_s, S::current()->ticketRefGroupRatingNew()},
            {u"primaryDetail"_s, u"rating"_s},
            {u"entryStyledText"_s, u"Heat &amp; Dust"_s},
            {u"entryHasTitle"_s, true},
            {u"voterLine"_s, QString()},
            {u"voterUserId"_s, 0},
            {u"ratingText"_s, u"7.3"_s},
            {u"badgeLine"_s, QString()},
            {u"transferLine"_s, QString()},
            {u"transferUserId"_s, 0},
            {u"width"_s, cardWidth},
        };
        // `made` owns the card: `setParentItem()` below sets only the visual parent. Being
        // declared after the fixture, it is destroyed first, while the engine and window still
        // live.
        std::unique_ptr<QObject> made(component.createWithInitialProperties(properties));
        QVERIFY2(made, qPrintable(component.errorString()));
        auto *card = qobject_cast<QQuickItem *>(made.get());
        QVERIFY(card);
        card->setParentItem(f.shell.window()->contentItem());
        auto *detail = card->findChild<QQuickItem *>(u"ticketHistoryDetail"_s);
        QVERIFY(detail);
        QVERIFY(settled(f));
        // Retried, as the text may be laid out again after the card enters the window.
        QTRY_COMPARE(detail->property("lineCount").toInt(), 1);
        // The detail's right edge in the card's own coordinates. It must stay 12 px inside the
        // card, with half a pixel allowed for fractional widths: at most 268.5 in the 280 px card
        // and 328.5 in the 340 px one.
        const qreal right = detail->mapToItem(card, QPointF(detail->width(), 0)).x();
        QVERIFY(right <= cardWidth - 12 + 0.5);
    }

    // The range picker's days go to the site as zero-padded days; a dragged-away sheet reloads nothing.
    void rangeFromThePickerAndADismissedSheet()
    {
        InboxWindowFixture f;
        f.site.route("GET", logPath(), ledger(sampleRows()));
        QVERIFY(open(f, 1200, false, u"titan"_s));
        QQuickItem *dates = qobject_cast<QQuickItem *>(openSheet(f));
        QVERIFY(dates);
        f.click(dates);
        QObject *dialog = f.shell.find<QObject>("datePickerDialog");
        QTRY_VERIFY(dialog->property("opened").toBool());
        auto *picker = dialog->property("pickerState").value<QObject *>();
        QVERIFY(picker);
        QCOMPARE(picker->property("rangeMode").toBool(), true);
        QCOMPARE(picker->property("firstDate").toDate(), QDate(2019, 2, 23));
        QCOMPARE(picker->property("lastDate").toDate(), QDate::currentDate());
        // Called by name, so the argument type must match the method's signature exactly; a
        // mismatch makes `invokeMethod` return false. In range mode the first call gives the start
        // and the second the end.
        QVERIFY(QMetaObject::invokeMethod(picker, "select", Q_ARG(QDate, QDate(2024, 3, 1))));
        QVERIFY(QMetaObject::invokeMethod(picker, "select", Q_ARG(QDate, QDate(2024, 3, 3))));
        f.click(f.shell.find<QQuickItem>("saveButton"));
        QTRY_COMPARE(f.item(u"ticketHistoryDatesValue"_s)->property("text").toString(),
                     u"2024-03-01 \u2014 2024-03-03"_s);
        // The dialog must be gone before Apply is clicked, or it could take the click meant for
        // the sheet under it.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        f.click(f.item(u"ticketHistoryFiltersApply"_s));
        // The first load and the one from Apply. Saving in the picker only fills the sheet's
        // field; a load of its own would make the later count 3.
        QTRY_COMPARE(f.site.requestsTo(logPath()).size(), 2);
        QVERIFY(settled(f));
        const RecordedRequest sent = f.site.requestsTo(logPath()).last();
        QCOMPARE(sent.queryValue(u"date_from"_s), u"2024-03-01"_s);
        QCOMPARE(sent.queryValue(u"date_to"_s), u"2024-03-03"_s);
        QTRY_VERIFY(f.item(u"ticketHistoryChip_dates"_s));
        // The old sheet has to be gone before the next `openSheet()`, which takes any Apply button
        // it finds as the sign of an open sheet.
        QTRY_VERIFY(!f.item(u"ticketHistoryFiltersApply"_s));
        reelmonde::test::letTimePass(300);

        // Pending changes in a sheet closed without Apply are dropped, and nothing loads.
        QVERIFY(openSheet(f));
        // Changes a field in the sheet without applying it, so there is something pending to drop.
        f.click(f.item(u"ticketHistoryFieldReset"_s));
        QTest::keyClick(f.shell.window(), Qt::Key_Escape);
        QTRY_VERIFY(!f.item(u"ticketHistoryFiltersApply"_s));
        // Leaves time for a stray request to arrive; without the pause the count below could pass
        // too early.
        reelmonde::test::letTimePass(200);
        QCOMPARE(f.site.requestsTo(logPath()).size(), 2);
        // The applied start date survives the reset made in the sheet, and Escape closed the sheet
        // without leaving the page.
        QCOMPARE(controller(f)->dateFrom(), u"2024-03-01"_s);
        QCOMPARE(f.topPage()->objectName(), u"ticketHistoryPage"_s);
    }

    // A drag on the filter sheet moves the sheet only: the list under it neither scrolls nor is pulled to
    // refresh, whether the header's drag lets the sheet spring back or closes it, or the drag runs over the
    // sheet's body.
    void aDragOnTheSheetStaysOnTheSheet_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("distance");
        QTest::newRow("header, springs back") << u"sheetTitle"_s << 120;
        QTest::newRow("header, closes it") << u"sheetTitle"_s << 600;
        QTest::newRow("body") << u"sheetPanel"_s << 200;
    }
    void aDragOnTheSheetStaysOnTheSheet()
    {
        QFETCH(QString, from);
        QFETCH(int, distance);
        InboxWindowFixture f;
        f.site.route("GET", logPath(), ledger(sampleRows()));
        QVERIFY(open(f, 1200, false, u"titan"_s));
        QQuickItem *list = f.item(u"ticketHistoryList"_s);
        QVERIFY(list);
        // Kept as the reference instead of assuming 0, so the checks hold wherever the list comes
        // to rest.
        const qreal restingY = list->property("contentY").toReal();
        QVERIFY(openSheet(f));
        QQuickItem *start = f.item(from);
        QQuickItem *panel = f.item(u"sheetPanel"_s);
        QVERIFY(start && panel);
        // The title's left part, or the panel's bottom left corner, clear of its fields.
        const QPoint press
            = start
                  ->mapToScene(from == u"sheetPanel"_s ? QPointF(6, start->height() - 6)
                                                       : QPointF(start->width() / 3, start->height() / 2))
                  .toPoint();
        const qreal panelTop = panel->mapToScene(QPointF(0, 0)).y();
        // The extremes are kept during the drag, because a list pulled down and sprung back would
        // look untouched at the end. A pull shows as a smaller `contentY`, a sinking sheet as a
        // larger scene y.
        qreal lowestList = restingY;
        qreal lowestPanel = panelTop;
        // Down by the distance, or to the window's foot.
        const int to = std::min(press.y() + distance, f.shell.window()->height() - 2);
        QTest::mousePress(f.shell.window(), Qt::LeftButton, {}, press);
        // Sent in small moves, as a finger would, so drag handlers can take hold on the way.
        // Multiplying before dividing makes step 20 land exactly on `to`; an unclamped 120 px drag
        // moves 6 px a step.
        for (int step = 1; step <= 20; ++step) {
            QTest::mouseMove(f.shell.window(), QPoint(press.x(), press.y() + (to - press.y()) * step / 20));
            lowestList = std::min(lowestList, list->property("contentY").toReal());
            // A closing sheet may take its panel with it, so the pointer is used only while the
            // panel can still be found.
            if (f.item(u"sheetPanel"_s))
                lowestPanel = std::max(lowestPanel, panel->mapToScene(QPointF(0, 0)).y());
        }
        QTest::mouseRelease(f.shell.window(), Qt::LeftButton, {}, QPoint(press.x(), to));
        // Only the 600 px row is expected to close the sheet; 120 and 200 lie below this limit.
        if (distance > 300)
            QTRY_VERIFY(!f.item(u"ticketHistoryFiltersApply"_s));
        // Gives the sheet time to spring back and a wrongly started refresh time to show before
        // the final checks.
        reelmonde::test::letTimePass(400);
        QCOMPARE(lowestList, restingY);
        QCOMPARE(list->property("contentY").toReal(), restingY);
        // Just the load from `open()`: a pull to refresh would have added a second one.
        QCOMPARE(f.site.requestsTo(logPath()).size(), 1);
        QVERIFY(!controller(f)->loading());
        // The header's drag moved the sheet; the body's leaves it where it stands.
        QCOMPARE(lowestPanel > panelTop + 50, from == u"sheetTitle"_s);
    }

    // The profile's History tab hosts the embedded page for its member: the member is always sent, never a
    // scope, and the frame that stood in is gone.
    void theProfileTabHostsTheEmbeddedHistory()
    {
        // Repeats the setup of `open()` instead of calling it, because the history has to arrive
        // inside the profile tab and not as a page of its own.
        InboxWindowFixture f;
        f.site.route("GET", logPath(), ledger(sampleRows()));
        f.site.route("GET", SiteDouble::apiPath(u"/messages/conversations"),
                     ScriptedResponse::json(200, R"({"success":true,"conversations":[]})"));
        QVERIFY(f.start(900, 800, false));
        ReelmondeUser user = f.shell.state.currentUser();
        user.rankSlug = u"titan"_s;
        f.shell.state.setCurrentUser(user);
        // Must outlive the push, since the directory and the QML file in it are removed when this
        // goes out of scope.
        QTemporaryDir dir;
        QFile host(dir.filePath(u"ProfileHistoryHost.qml"_s));
        QVERIFY(host.open(QIODevice::WriteOnly));
        host.write(R"(import QtQuick
import Reelmonde.Widgets

UserProfileHistoryTab {
    id: tab

    objectName: "historyTab"
    userId: 4
    historyPage: Component {
        MycredTicketHistoryPage {
            embedded: true
            fixedUserId: tab.userId
        }
    }
}
)");
        // Closing flushes the buffered text, so the engine reads a complete file.
        host.close();
        f.shell.router->pushPage(QUrl::fromLocalFile(host.fileName()));
        QVERIFY(f.settled());
        // The line above waits on the window through the fixture; this one waits on the history's
        // controller.
        QVERIFY(settled(f));
        QVERIFY(!f.item(u"historyPagePlaceholder"_s));
        QCOMPARE(f.items(u"ticketHistoryCard"_s).size(), 8);
        // The host ties `fixedUserId` to the tab's `userId`, so the 4 given to the tab must come
        // out as the request's `user_id`.
        const RecordedRequest sent = f.site.requestsTo(logPath()).constLast();
        QCOMPARE(sent.queryValue(u"user_id"_s), u"4"_s);
        QVERIFY(!sent.hasQueryKey(u"user_scope"_s));
        QVERIFY(!f.item(u"ticketHistorySearch"_s));
        f.saveScreenshot(u"ticket-history-profile-tab-light-900"_s);
    }

    // A chip's cross reloads page 1 without that filter.
    void aChipsCrossRemovesItsFilter()
    {
        InboxWindowFixture f;
        f.site.route("GET", logPath(), ledger(sampleRows()));
        QVERIFY(open(f, 500, true, u"titan"_s));
        // With scope "all" and no dates, the reference is the only filter set, so the one cross to
        // click is its own.
        controller(f)->applyFilters(u"roulette"_s, u"all"_s, {}, {});
        QVERIFY(settled(f));
        QTRY_VERIFY(f.item(u"ticketHistoryChip_ref"_s));
        f.click(f.item(u"ticketHistoryChipDelete"_s));
        // One load on opening, one for the filter and one for the cross.
        QTRY_COMPARE(f.site.requestsTo(logPath()).size(), 3);
        QVERIFY(settled(f));
        // The key must be absent altogether, not sent with an empty value.
        QVERIFY(!f.site.requestsTo(logPath()).last().hasQueryKey(u"refs"_s));
        QTRY_VERIFY(!f.item(u"ticketHistoryChip_ref"_s));
    }
};

// The class carries Q_OBJECT inside a .cpp, so its moc output is included below, under a name that
// must follow this file's name.
REELMONDE_TEST_CASE(TestTicketHistoryPage)
#include "test_ticket_history_page.moc"
