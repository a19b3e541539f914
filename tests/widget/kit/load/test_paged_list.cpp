#include "support/fail_on_warnings.h"
#include "support/test_case.h"
#include "support/test_deadline.h"
#include "widget/kit/load/paged_list.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <qcoro/qcorosignal.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What a scripted page answers: its rows and whether another page follows.
struct Page
{
    int rows = 0;
    bool more = false;
};
using Script = QMap<int, Page>;

// One page on its way; `open` lets its answer go.
class Gate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

// A list of rows on a paged list whose pages answer from a script: at once (on the next turn of the event loop)
// or, while `hold` is set, when the test opens their gate.
class ScriptedList : public QObject
{
    Q_OBJECT
public:
    explicit ScriptedList(int firstPage = 1)
        : pages(std::make_unique<PagedList>(firstPage, this))
    {
        pages->setFillsView(false);
        pages->setSource<std::optional<Page>>(
            [this](PagedList::Request request) { return load(request); },
            [this](const std::optional<Page> &page, PagedList::Request request) { return apply(page, request); },
            [](PagedList::Request) { return std::optional<Page>(); });
    }

    QCoro::Task<std::optional<Page>> load(PagedList::Request request)
    {
        asked.append(request);
        const Page answer = script.value(request.page, Page {});
        QPointer<Gate> gate = new Gate(this);
        gates.append(gate);
        if (!hold)
            QMetaObject::invokeMethod(gate, &Gate::open, Qt::QueuedConnection);
        co_await qCoro(gate.data(), &Gate::opened);
        co_return answer;
    }

    PagedList::Outcome apply(const std::optional<Page> &page, PagedList::Request request)
    {
        if (!page)
            return {.state = LoadState::timedOutState(), .hasMore = pages->hasMore()};
        if (request.first)
            rows = 0;
        rows += page->rows;
        return {.added = page->rows, .hasMore = page->more, .followAtOnce = page->rows == 0 && page->more};
    }

    bool settled() const
    {
        return reelmonde::test::waitFor([this] { return !pages->busy(); });
    }
    QList<int> askedPages() const
    {
        QList<int> numbers;
        for (const PagedList::Request &request : asked)
            numbers.append(request.page);
        return numbers;
    }

    std::unique_ptr<PagedList> pages;
    Script script;
    QList<PagedList::Request> asked;
    QList<QPointer<Gate>> gates;
    bool hold = false;
    int rows = 0;
};

} // namespace

Q_DECLARE_METATYPE(Script)

// The kit's paged list: first and further pages under one generation, the page time-out, the fill rule and the
// row under the list, on a scripted loader.
class TestPagedList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    // A reload supersedes whatever loads: the older page's answer, first or further, never lands.
    void aSupersededAnswerNeverLands_data()
    {
        QTest::addColumn<bool>("further");
        QTest::newRow("a first page") << false;
        QTest::newRow("a further page") << true;
    }
    void aSupersededAnswerNeverLands()
    {
        QFETCH(bool, further);
        ScriptedList list;
        list.script = {{1, {10, true}}, {2, {10, false}}};
        if (further) {
            list.pages->reload();
            QVERIFY(list.settled());
        }
        list.hold = true;
        if (further)
            list.pages->loadMore();
        else
            list.pages->reload();
        QCOMPARE(list.pages->loadingMore(), further);
        list.script[1] = {3, false};
        list.pages->reload();
        QVERIFY(!list.pages->loadingMore());
        // The newer first page answers, then the older one.
        list.gates.last()->open();
        QVERIFY(list.settled());
        list.gates.at(list.gates.size() - 2)->open();
        reelmonde::test::letTimePass(50);
        QCOMPARE(list.rows, 3);
        QVERIFY(list.pages->loadState().loaded());
        QVERIFY(!list.pages->hasMore());
        QCOMPARE(list.pages->footer(), PagedList::Footer::NoMore);
    }

    // A page the site takes and never answers fails after the time-out: a first page with the connection text
    // and Retry, a further page through its signal with the rows kept; its late answer is dropped.
    void aStalledPageFailsAfterTheTimeOut_data()
    {
        QTest::addColumn<bool>("further");
        QTest::newRow("a first page") << false;
        QTest::newRow("a further page") << true;
    }
    void aStalledPageFailsAfterTheTimeOut()
    {
        QFETCH(bool, further);
        ScriptedList list;
        list.pages->setRequestTimeout(std::chrono::milliseconds(reelmonde::test::scaledMs(150)));
        list.script = {{1, {10, true}}, {2, {10, false}}};
        QSignalSpy furtherFailed(list.pages.get(), &PagedList::furtherPageFailed);
        if (further) {
            list.pages->reload();
            QVERIFY(list.settled());
        }
        list.hold = true;
        if (further)
            list.pages->loadMore();
        else
            list.pages->reload();
        QVERIFY(list.settled());
        if (further) {
            QCOMPARE(furtherFailed.size(), 1);
            QVERIFY(list.pages->loadState().loaded());
            QCOMPARE(list.rows, 10);
            QVERIFY(list.pages->hasMore());
        } else {
            QVERIFY(furtherFailed.isEmpty());
            QVERIFY(list.pages->loadState().failed());
            QCOMPARE(list.pages->loadState().errorCode(), u"client_network"_s);
            QVERIFY(list.pages->loadState().canRetry());
            QCOMPARE(list.rows, 0);
        }
        list.gates.last()->open();
        reelmonde::test::letTimePass(50);
        QCOMPARE(list.rows, further ? 10 : 0);
        // Asking again works.
        list.hold = false;
        if (further)
            list.pages->loadMore();
        else
            list.pages->reload();
        QVERIFY(list.settled());
        QCOMPARE(list.rows, further ? 20 : 10);
    }

    // Further pages follow a first page that loaded: a scroll or a fill check before then, or after a failed
    // first page, asks for nothing.
    void furtherPagesWaitForTheFirst()
    {
        ScriptedList list;
        list.script = {{1, {10, true}}};
        list.pages->setFillsView(true);
        list.pages->setViewportProbe([] { return std::optional<qreal>(0); });
        list.pages->scrolled(1000, 1000);
        list.pages->checkFill(true, 0);
        list.pages->loadMore();
        reelmonde::test::letTimePass(20);
        QVERIFY(list.asked.isEmpty());
        list.pages->showFailure(LoadState::failedState(u"locked"_s, u"rank"_s, false));
        list.pages->loadMore();
        reelmonde::test::letTimePass(20);
        QVERIFY(list.asked.isEmpty());
        QVERIFY(!list.pages->loadState().canRetry());
    }

    // The fill rule: while the rows do not fill the view the next page loads; it stops once the view scrolls,
    // or after a further page that added nothing whatever the site says of more.
    void theFillRule_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<bool>("armed");
        QTest::newRow("until the view scrolls")
            << Script {{1, {10, true}}, {2, {10, true}}, {3, {10, true}}} << QList<int> {1, 2, 3} << false;
        QTest::newRow("until the last page") << Script {{1, {10, true}}, {2, {5, false}}} << QList<int> {1, 2} << true;
        QTest::newRow("stopped by a page that added nothing")
            << Script {{1, {10, true}}, {2, {0, false}}} << QList<int> {1, 2} << false;
    }
    void theFillRule()
    {
        QFETCH(Script, script);
        QFETCH(QList<int>, asked);
        QFETCH(bool, armed);
        ScriptedList list;
        list.script = script;
        list.pages->setFillsView(true);
        // The view fills from 30 rows on.
        list.pages->setViewportProbe([&list] { return std::optional<qreal>(list.rows >= 30 ? 100 : 0); });
        list.pages->reload();
        QVERIFY(list.settled());
        QVERIFY(reelmonde::test::waitFor([&] { return list.askedPages() == asked && !list.pages->busy(); }));
        reelmonde::test::letTimePass(50);
        QCOMPARE(list.askedPages(), asked);
        QCOMPARE(list.pages->fillCheckArmed(), armed);
    }

    // A page that holds nothing though more follow: the next loads at once, within the same wait.
    void anEmptyPageIsFollowedAtOnce()
    {
        ScriptedList list(0);
        list.script = {{0, {0, true}}, {1, {4, false}}};
        list.pages->reload();
        QVERIFY(reelmonde::test::waitFor([&list] { return list.asked.size() == 2; }));
        QVERIFY(!list.asked.at(1).first);
        QVERIFY(list.settled());
        QVERIFY(list.pages->loadState().loaded());
        QCOMPARE(list.rows, 4);
    }

    // The list goes while a page is on its way: the answer and the time-out find nothing.
    void goneWhileAPageWaits()
    {
        ScriptedList list;
        list.hold = true;
        list.pages->setRequestTimeout(std::chrono::milliseconds(reelmonde::test::scaledMs(50)));
        list.pages->reload();
        list.pages.reset();
        list.gates.last()->open();
        reelmonde::test::letTimePass(100);
        QCOMPARE(list.rows, 0);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestPagedList)
#include "test_paged_list.moc"
