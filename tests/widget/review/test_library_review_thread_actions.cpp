/*
 * Runs the review thread's controller, model, composers and standalone actions over HTTP against a
 * site double that plays a sample site with an editable review catalogue. Before each test the
 * catalogue is rebuilt, the viewer signs in and a new controller loads the long thread, so tests
 * start from the same rows and an empty request log. Dialogs raised through the shared kit are
 * answered from a queue the test fills beforehand, and the snack bars are collected. Tests then
 * compare three things: what the thread shows, what the member was told, and which requests
 * reached the site.
 */
#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_catalogue.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "widget/kit/ui_kit.h"
#include "widget/review/card/library_review_entry_standalone_actions.h"
#include "widget/review/library_review_composer.h"
#include "widget/review/library_review_likes_dialog.h"
#include "widget/review/library_review_thread_edits.h"
#include "widget/review/library_review_thread_model.h"
#include "widget/review/library_reviews_section.h"
#include "widget/review/library_reviews_section_controller.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <qcoro/qcorotask.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The library entry that init() gives its long thread; the reply rows and most request paths below
// are built on it.
constexpr int entryId = 102;
// The long thread's first reviewer (writing in English): the critique the replies go under.
constexpr int replyAuthor = 501;

QString repeated(QChar unit, int count)
{
    return QString(count, unit);
}

// A QCoro task can be moved but not copied, so the caller hands it over and gets the coroutine's
// result back as a plain value.
template<typename T> T await(QCoro::Task<T> task)
{
    return awaitTask(std::move(task));
}

void await(QCoro::Task<> task)
{
    awaitTask(std::move(task));
}

} // namespace

// The thread's reply, vote, edit and delete operations against the sample site, with the kit's dialogs
// answered as a member would.
class TestLibraryReviewThreadActions : public QObject
{
    Q_OBJECT

    SiteDouble _site;
    // Qt removes this directory when the test object goes, so nothing the app state writes there
    // outlives the run.
    QTemporaryDir _dataDir;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<SampleSite> _sample;
    // Built on top of *_sample. Tests change its rows and answer switches after it is installed,
    // and the next load serves the changed data.
    std::unique_ptr<SampleSiteCatalogue> _catalogue;
    UiKit _kit;
    // Declared after _kit and _site, so it would also be destroyed before them; cleanup() already
    // drops it after each test.
    std::unique_ptr<LibraryReviewsSectionController> _thread;
    // What the member answers to the next dialogs, and the dialogs shown.
    QList<QVariant> _dialogAnswers;
    // Not owned here. Tests read titles, hints and initial texts after the dialog has been
    // finished, so they count on a request staying alive past finish().
    QList<DialogRequest *> _dialogs;
    // Message and type of each snack bar in the order shown. The tests expect 1 with a success
    // text and -1 with a refusal or failure.
    QList<std::pair<QString, int>> _snacks;
    // Zero until init() finds the replied critique in the catalogue; the viewer's own root gets a
    // fixed id instead.
    int _rootId = 0;
    int _myRootId = 0;

    // Logs in through the site's real login route instead of faking a session, so the token the
    // app state carries is one the site issued itself. The sample routes must be installed first.
    void signIn(const QString &username)
    {
        const QByteArray body = QJsonDocument(QJsonObject {{u"login"_s, username},
                                                           {u"password"_s, SampleSite::samplePassword.toString()}})
                                    .toJson(QJsonDocument::Compact);
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(_site.origin().toString() + SiteDouble::apiPath(u"/auth/login")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = network.post(request, body);
        // The wait keeps the event loop turning; without it the reply could not finish, because
        // client and site double share this test's loop.
        QVERIFY(waitFor([reply] { return reply->isFinished(); }, 5000));
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        ReelmondeUser member;
        // The id comes from the site's answer. It is what ties the session to the catalogue rows
        // written for user 2, which the thread then treats as the viewer's own.
        member.id = answer.value(u"user"_s).toObject().value(u"id"_s).toInt();
        member.username = username;
        member.dateFormat = u"dd/MM/yyyy"_s;
        _state->setCurrentUser(member);
        _state->setAuthToken(answer.value(u"token"_s).toString());
        QVERIFY(!_state->authToken().isEmpty());
    }

    // Adds reply 9000 + n with n as the minute, padded to two digits: n = 7 gives id 9007 at
    // 10:07:00. Keep n below 60 so the time stays valid. With first set the row goes to the front
    // of the catalogue, which puts it on the root's first reply page despite its later time.
    void addReply(int rootId, int authorId, int n, bool first = false)
    {
        _catalogue->reviews.insert(first ? 0 : _catalogue->reviews.size(),
                                   {9000 + n, entryId, authorId, rootId, u"Reply number %1 to the critique."_s.arg(n),
                                    u"critique"_s, u"en"_s, u"2025-12-01 10:%1:00"_s.arg(n, 2, 10, QChar(u'0'))});
    }

    // Finds a root or a reply by id, in the viewer's own groups first and then in the others'
    // list. The result is a copy, so call it again after an operation to see the new state; it is
    // empty when the review is not loaded.
    std::optional<LibraryReviewEntry> shown(int id) const
    {
        if (auto mine = LibraryReviewThreadEdits::findEntry(_thread->myGroupsList(), id))
            return mine;
        return LibraryReviewThreadEdits::findEntry(_thread->groupsList(), id);
    }

    // Ids of the replies loaded under a root, in shown order. A root that is not loaded falls back
    // to an empty entry and so gives an empty list. The loop's reference to a member of the
    // temporary keeps that temporary alive until the loop ends.
    QList<int> replyIds(int rootId) const
    {
        QList<int> ids;
        for (const LibraryReviewEntry &reply : shown(rootId).value_or(LibraryReviewEntry()).replies)
            ids.append(reply.id);
        return ids;
    }

    // Lists the recorded requests whose path contains the given part, oldest first, in a short
    // form that tests can compare as text.
    QStringList requests(const QString &part) const
    {
        QStringList found;
        for (const RecordedRequest &request : _site.requests()) {
            if (!request.path.contains(part))
                continue;
            QStringList query;
            for (const auto &[key, value] : request.query)
                query.append(key + u'=' + value);
            // Keeps what follows the first "/reviews" in the path: a GET of
            // .../library/102/reviews/77/replies with page 2 and size 5 becomes "GET
            // /77/replies?page=2&per_page=5". The question mark stays even when there is no query.
            found.append(QString::fromLatin1(request.method) + u' ' + request.path.section(u"/reviews"_s, 1) + u'?'
                         + query.join(u'&'));
        }
        return found;
    }

    // Fetches of the thread's list (a full load or a page).
    int listRequests() const
    {
        // One local list, so that both iterators belong to the same container. The method check
        // leaves out a critique posted to the same address, and the path ending leaves out reply
        // pages and /reviews/me.
        const QList<RecordedRequest> all = _site.requests();
        return int(std::count_if(all.cbegin(), all.cend(), [](const RecordedRequest &request) {
            return request.method == "GET" && request.path.endsWith(u"/reviews"_s);
        }));
    }

    // Both ends are included: range(1, 3) is 9001, 9002, 9003. This matches the ids addReply()
    // hands out.
    QList<int> range(int first, int last) const
    {
        QList<int> ids;
        for (int n = first; n <= last; ++n)
            ids.append(9000 + n);
        return ids;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(S::load(u"en"_s));
        // The site has to listen before its origin is copied into the configuration, since the app
        // state is built from that configuration once for the whole run.
        QVERIFY(_site.listen());
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site.origin();
        config.dataDir = _dataDir.path();
        _state = std::make_unique<AppState>(config);
        _state->setAppVersion(u"1.0.0"_s);
        // Connected once, because the kit is shared by all tests. Answers are taken in the order
        // the dialogs appear, so a test fills _dialogAnswers before it starts the operation.
        connect(&_kit, &UiKit::dialogRequested, this, [this](DialogRequest *dialog) {
            _dialogs.append(dialog);
            // With the queue empty the dialog ends with an invalid value, the same answer the
            // editing test queues to cancel.
            const QVariant answer = _dialogAnswers.isEmpty() ? QVariant() : _dialogAnswers.takeFirst();
            // The answer waits for the next turn of the event loop, so the code that asked can
            // first start waiting for the dialog. With the dialog as context, the timer's call is
            // dropped if the dialog is destroyed before then.
            QTimer::singleShot(0, dialog, [dialog, answer] { dialog->finish(answer); });
        });
    }

    // Qt Test runs this before each test function and again before each data row, so a row never
    // sees the catalogue changes or requests of the row before it.
    void init()
    {
        failOnUnexpectedWarnings();
        // The previous test's routes go before the sample and catalogue behind them are replaced.
        _site.clearRoutes();
        _sample = std::make_unique<SampleSite>();
        _catalogue = std::make_unique<SampleSiteCatalogue>(*_sample);
        _catalogue->addLongReviewThread(entryId);
        // Twelve replies under the first reviewer's critique; the viewer's own critique with none.
        _rootId = 0;
        // Takes the first root of this author on the entry; parent 0 marks a root. Its id is
        // looked up because the catalogue assigns it.
        for (const SampleSiteCatalogue::Review &review : std::as_const(_catalogue->reviews)) {
            if (review.entryId == entryId && review.userId == replyAuthor && review.parentId == 0) {
                _rootId = review.id;
                break;
            }
        }
        QVERIFY(_rootId > 0);
        // The authors cycle through 505, 509 and 501 for n = 1, 2, 3, so none of these replies is
        // the viewer's. Twelve replies at the thread's page size of 5 make pages of 5, 5 and 2,
        // which the paging tests count on.
        for (int n = 1; n <= 12; ++n)
            addReply(_rootId, 501 + n % 3 * 4, n);
        // Stays clear of the reply ids, which start at 9001.
        _myRootId = 8000;
        // Written by user 2 with parent 0, so it is a root of the signed-in viewer. The markup is
        // part of the raw text, which the edit dialog is later expected to offer unchanged.
        _catalogue->reviews.append({_myRootId, entryId, 2, 0, u"<b>My</b> critique: "_s + repeated(u'x', 220),
                                    u"critique"_s, u"en"_s, u"2025-12-02 10:00:00"_s});
        _sample->install(_site);
        _catalogue->install(_site);
        // Needs the routes installed just above, and has to come before the load so that the
        // thread can tell the viewer's review from the others'.
        signIn(u"moviegoer"_s);
        // These lists belong to the test object, not to the controller, and would otherwise carry
        // answers and dialogs over from the previous test.
        _dialogAnswers.clear();
        _dialogs.clear();
        _snacks.clear();
        _thread = std::make_unique<LibraryReviewsSectionController>();
        _thread->setUiKit(&_kit);
        _thread->setInterfaceLanguage(u"en"_s);
        _thread->setLibraryEntryId(entryId);
        // All languages and the oldest first, so the replied critique stands on page 1.
        _thread->chooseLanguageFilter(false);
        _thread->chooseSort(u"old"_s);
        // Connected before the load, so a message raised while loading would be recorded too.
        connect(_thread.get(), &LibraryReviewsSectionController::snackBarRequested, this,
                [this](const QString &message, int type) {
                    _snacks.append({message, type});
                });
        await(_thread->loadTask());
        QVERIFY(!_thread->loadError());
        QVERIFY(shown(_rootId));
        QVERIFY(shown(_myRootId));
        // Login and first load are left out of the log; request counts in the tests start from
        // zero here.
        _site.clearRequests();
    }

    // Drops the controller while the site, the kit and the app state it works with still exist.
    void cleanup() { _thread.reset(); }

    // Further pages come at the root's own page size and append in order; a double tap asks once; the last
    // page ends the button.
    void loadingMoreReplies()
    {
        // Only the first reply page came with the thread: 5 of the 12.
        QCOMPARE(replyIds(_rootId), range(1, 5));
        // The two calls follow each other without a turn of the event loop, so the second arrives
        // while the first page is still pending and must not send another request.
        _thread->loadMoreReplies(_rootId);
        _thread->loadMoreReplies(_rootId);
        QVERIFY(_thread->model()->loadingRepliesIds().contains(_rootId));
        // Waits with the event loop running, since loadMoreReplies() gives back nothing to await.
        QTRY_VERIFY(!_thread->model()->loadingRepliesIds().contains(_rootId));
        QCOMPARE(requests(u"/replies"_s), QStringList {u"GET /%1/replies?page=2&per_page=5"_s.arg(_rootId)});
        QCOMPARE(replyIds(_rootId), range(1, 10));
        QVERIFY(shown(_rootId)->repliesHasMore);
        // Awaiting the model's own task avoids polling. Page 3 holds the two replies left over,
        // 9011 and 9012.
        await(_thread->model()->fetchMoreReplies(_rootId));
        QCOMPARE(replyIds(_rootId), range(1, 12));
        QVERIFY(!shown(_rootId)->repliesHasMore);
        // Nothing more to ask.
        await(_thread->model()->fetchMoreReplies(_rootId));
        QCOMPARE(requests(u"/replies"_s).size(), 2);
    }

    void aFailedRepliesPageKeepsWhatIsShown()
    {
        // The scripted error answers a single request; after it the catalogue's route serves the
        // address again, which lets the retry below succeed.
        _site.routeOnce("GET", SiteDouble::apiPath(u"/library/%1/reviews/%2/replies"_s.arg(entryId).arg(_rootId)),
                        ScriptedResponse::error(500, "db_error", "The replies could not be read"));
        await(_thread->model()->fetchMoreReplies(_rootId));
        QCOMPARE(replyIds(_rootId), range(1, 5));
        // The loading mark must be cleared on failure as well, or the retry would be taken for a
        // second tap.
        QVERIFY(_thread->model()->loadingRepliesIds().isEmpty());
        QCOMPARE(_snacks.size(), 1);
        QCOMPARE(_snacks.first().second, -1);
        // The same page again works.
        await(_thread->model()->fetchMoreReplies(_rootId));
        QCOMPARE(replyIds(_rootId), range(1, 10));
    }

    // The thread model, watched from before its first row: the roots as rows, the viewer's first, with their
    // loaded replies below them. The tester walks the tree as a tree view would and fetches what it may: a
    // root the site holds more replies of gets its further pages, each asked once, as rows appended under it,
    // until none is left.
    void threadModelFetchesMoreReplies()
    {
        // A controller of its own, because the one from init() has already loaded; here the tester
        // has to be attached while the model is still empty.
        LibraryReviewsSectionController thread;
        LibraryReviewThreadModel *model = thread.model();
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The resets and the rows appended under the replied root, in order.
        QStringList changes;
        connect(model, &QAbstractItemModel::modelReset, this, [&changes] { changes.append(u"reset"_s); });
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this, &changes, model](const QModelIndex &parent, int first, int last) {
                    // Without the validity check, a top-level insertion made while the root is
                    // unknown would match, since two invalid indexes compare equal.
                    if (parent.isValid() && parent == model->rootIndex(_rootId))
                        changes.append(u"%1-%2"_s.arg(first).arg(last));
                });
        thread.setInterfaceLanguage(u"en"_s);
        thread.setLibraryEntryId(entryId);
        thread.chooseLanguageFilter(false);
        thread.chooseSort(u"old"_s);
        await(thread.loadTask());
        QVERIFY(!thread.loadError());
        // Persistent, because the tester's fetches keep changing the model while the index is in
        // use.
        const QPersistentModelIndex root = model->rootIndex(_rootId);
        QVERIFY(root.isValid());
        // The test itself asks for no page here; the tester's calls to fetchMore() bring the count
        // from 5 to 12.
        QTRY_COMPARE(model->rowCount(root), 12);
        QTRY_VERIFY(model->loadingRepliesIds().isEmpty());
        // Only insertions after the last reset count. Rows 0 to 4 came with the reset, page 2 adds
        // rows 5 to 9, and page 3 adds the last two as 10 and 11.
        QCOMPARE(changes.mid(changes.lastIndexOf(u"reset"_s) + 1), (QStringList {u"5-9"_s, u"10-11"_s}));
        QCOMPARE(requests(u"/%1/replies"_s.arg(_rootId)),
                 (QStringList {u"GET /%1/replies?page=2&per_page=5"_s.arg(_rootId),
                               u"GET /%1/replies?page=3&per_page=5"_s.arg(_rootId)}));

        QVERIFY(!model->data(root, LibraryReviewThreadModel::MineRole).toBool());
        // Row 11 is the twelfth reply, which shows that the pages were appended in order.
        QCOMPARE(model->data(model->index(11, 0, root), LibraryReviewThreadModel::ReviewIdRole).toInt(), 9012);
        const QPersistentModelIndex mine = model->rootIndex(_myRootId);
        QCOMPARE(mine.row(), 0);
        QVERIFY(model->data(mine, LibraryReviewThreadModel::MineRole).toBool());
        // Nothing is left to fetch, and a reply has no replies of its own.
        QVERIFY(!model->canFetchMore(root));
        QVERIFY(!model->canFetchMore(mine));
        QVERIFY(!model->canFetchMore(model->index(0, 0, root)));
        // Called although canFetchMore() said no; the pause then gives an unwanted request time to
        // reach the site before the log is counted.
        model->fetchMore(root);
        letTimePass(100);
        QCOMPARE(requests(u"/%1/replies"_s.arg(_rootId)).size(), 2);
    }

    // One composer class for the three kinds: each with its own length rule and texts, sent to its own
    // address, and the published review handed to the thread.
    void composerKinds_data()
    {
        QTest::addColumn<LibraryReviewComposer::Kind>("kind");
        QTest::addColumn<int>("libraryEntry");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<QString>("tooShort");
        QTest::addColumn<QString>("published");
        // The strings were loaded in initTestCase(), which Qt Test runs before any data function.
        // The expected texts are taken from there so that rows and composer agree. The rule itself
        // is the number in the minimum column, not the one in an accessor's name.
        const S *texts = S::current();
        // The viewer has no root review of entry 104 yet, and has one of the long thread's entry.
        QTest::newRow("critique") << LibraryReviewComposer::Kind::Critique << 104 << 200
                                  << texts->reviewsCritiqueMin150() << texts->reviewsCritiquePublished();
        QTest::newRow("rewatch") << LibraryReviewComposer::Kind::Rewatch << entryId << 200
                                 << texts->reviewsCommentMin150() << texts->reviewsCommentPublished();
        QTest::newRow("reply") << LibraryReviewComposer::Kind::Reply << entryId << 100 << texts->reviewsReplyMin100()
                               << texts->reviewsReplyPublished();
    }
    void composerKinds()
    {
        QFETCH(LibraryReviewComposer::Kind, kind);
        QFETCH(int, libraryEntry);
        QFETCH(int, minimum);
        const bool reply = kind == LibraryReviewComposer::Kind::Reply;
        // Only a reply has a root to go under; the other two kinds take 0.
        LibraryReviewComposer composer(kind, reply ? _rootId : 0);
        QList<std::pair<QString, int>> snacks;
        connect(&composer, &LibraryReviewComposer::snackBarRequested, this,
                [&snacks](const QString &message, int type) {
                    snacks.append({message, type});
                });
        QList<LibraryReviewEntry> applied;
        int reloads = 0;
        // Waits for the publish to end within the same expression, so the two callbacks and what
        // they capture by reference stay valid for as long as the coroutine can call them.
        const auto publish = [&] {
            await(composer.publish(
                libraryEntry, u"en"_s, [&applied](const LibraryReviewEntry &entry) { applied.append(entry); },
                [&reloads]() -> QCoro::Task<> {
                    // The co_return after this is what makes the lambda a coroutine, and so able
                    // to return the task that publish() awaits.
                    ++reloads;
                    co_return;
                }));
        };
        QCOMPARE(composer.minimumLength(), minimum);

        // Blank sends nothing and says nothing; one unit short only tells the member.
        composer.setText(u"  \n "_s);
        publish();
        QVERIFY(snacks.isEmpty());
        // The padding must not count towards the rule: for a minimum of 100 this holds 99 counted
        // units plus three of white space.
        const QString shortText = u"  "_s + repeated(u's', minimum - 1) + u"\n"_s;
        composer.setText(shortText);
        QCOMPARE(composer.length(), minimum - 1);
        publish();
        QFETCH(QString, tooShort);
        QFETCH(QString, published);
        QCOMPARE(snacks, (QList<std::pair<QString, int>> {{tooShort, -1}}));
        // A refused text stays exactly as typed, padding included, so the member can go on
        // writing.
        QCOMPARE(composer.text(), shortText);

        // Exactly the minimum, the shortest text that may be sent. The space put in front of it
        // below must be gone from both the request and the published review.
        const QString text = repeated(u'k', minimum);
        composer.setOpen(true);
        composer.setText(u" "_s + text);
        snacks.clear();
        _site.clearRequests();
        publish();
        QVERIFY(!composer.busy());
        QCOMPARE(snacks, (QList<std::pair<QString, int>> {{published, 1}}));
        // The site's answer carries the review itself, so it is handed over through the first
        // callback and no reload is needed.
        QCOMPARE(reloads, 0);
        QCOMPARE(applied.size(), 1);
        QCOMPARE(applied.constFirst().contentRaw, text);
        QVERIFY(composer.text().isEmpty());
        QVERIFY(!composer.isOpen());
        const QString path = reply ? u"/library/%1/reviews/%2/reply"_s.arg(libraryEntry).arg(_rootId)
                                   : u"/library/%1/reviews"_s.arg(libraryEntry);
        const QList<RecordedRequest> posts = _site.requestsTo(SiteDouble::apiPath(path));
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(posts.constFirst().body).object();
        QCOMPARE(body.value(u"content"_s).toString(), text);
        QCOMPARE(body.value(u"lang"_s).toString(), u"en"_s);
        // A reply sends no kind; a missing JSON value reads as an empty string here.
        QCOMPARE(body.value(u"kind"_s).toString(),
                 reply                                              ? QString()
                     : kind == LibraryReviewComposer::Kind::Rewatch ? u"rewatch"_s
                                                                    : u"critique"_s);
    }

    // A reset (the thread turned to another entry) ends the publish under way: its late answer is dropped.
    void composerResetDropsThePublishUnderWay()
    {
        LibraryReviewComposer composer(LibraryReviewComposer::Kind::Reply, _rootId);
        QSignalSpy snacks(&composer, &LibraryReviewComposer::snackBarRequested);
        // The answer is held back for 300 ms, so reset() falls between the request and its answer.
        _site.routeOnce("POST", SiteDouble::apiPath(u"/library/%1/reviews/%2/reply"_s.arg(entryId).arg(_rootId)),
                        ScriptedResponse::json(201, QByteArray(R"({"success":true,"comment":{"id":9100}})"))
                            .after(std::chrono::milliseconds(300)));
        composer.setOpen(true);
        composer.setText(repeated(u'r', 120));
        bool applied = false;
        // A QCoro task starts running when it is called, so the composer is already busy on the
        // next line although nothing has been awaited. The task is kept and awaited after the
        // reset, to see that the late answer changes nothing.
        QCoro::Task<> publishing = composer.publish(
            entryId, u"en"_s, [&applied](const LibraryReviewEntry &) { applied = true; },
            []() -> QCoro::Task<> { co_return; });
        QVERIFY(composer.busy());
        composer.reset();
        QVERIFY(!composer.busy());
        QVERIFY(!composer.isOpen());
        await(std::move(publishing));
        // The request did go out; the reset discards its result, it does not unsend it.
        QCOMPARE(requests(u"/reply"_s).size(), 1);
        QVERIFY(!applied);
        QCOMPARE(snacks.size(), 0);
        QVERIFY(!composer.busy());
    }

    // The length rule, the insertion in front, and an answer without the reply that reloads.
    void publishingAReply_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("withComment");
        QTest::addColumn<bool>("sent");
        // 99 and 100 lie on either side of the reply minimum. The third row is long enough too,
        // but its answer reports success without the new reply.
        QTest::newRow("99") << 99 << true << false;
        QTest::newRow("100") << 100 << true << true;
        QTest::newRow("no comment in the answer") << 100 << false << true;
    }
    void publishingAReply()
    {
        QFETCH(int, length);
        QFETCH(bool, withComment);
        QFETCH(bool, sent);
        // The length column counts only the letters; the white space around them is expected to be
        // ignored by the rule and stripped from what is sent.
        const QString text = u"  \n"_s + repeated(u'r', length) + u"  "_s;
        if (!withComment)
            _site.routeOnce("POST", SiteDouble::apiPath(u"/library/%1/reviews/%2/reply"_s.arg(entryId).arg(_rootId)),
                            ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}}));
        // Opened as the member would do it, so that the checks below can tell a composer closed by
        // publishing from one that was never open.
        _thread->openReplyComposer(_rootId);
        _thread->replyComposer(_rootId)->setText(text);
        await(_thread->submitReplyTask(_rootId));
        QVERIFY(!_thread->replyComposer(_rootId)->busy());
        QCOMPARE(requests(u"/reply"_s).size(), sent ? 1 : 0);
        if (!sent) {
            QCOMPARE(_snacks, (QList<std::pair<QString, int>> {{S::current()->reviewsReplyMin100(), -1}}));
            QCOMPARE(_thread->replyComposer(_rootId)->text(), text);
            return;
        }
        QCOMPARE(_snacks, (QList<std::pair<QString, int>> {{S::current()->reviewsReplyPublished(), 1}}));
        // With the reply in the answer, the last request must not be one for /reviews/me. In the
        // other row both sides are true, and the list request counted below stands for the reload.
        QCOMPARE(_site.requests().last().path.contains(u"/reviews/me"_s) || !withComment, !withComment);
        if (withComment) {
            const LibraryReviewEntry root = *shown(_rootId);
            // Five replies were loaded before and five remain, with the new one in front, while
            // the total rises from 12 to 13.
            QCOMPARE(root.replies.size(), 5);
            QCOMPARE(root.replies.first().contentRaw, repeated(u'r', length));
            QCOMPARE(root.repliesTotal, 13);
            QVERIFY(!_thread->replyComposer(_rootId)->isOpen());
            QVERIFY(_thread->replyComposer(_rootId)->text().isEmpty());
        } else {
            // The reload brings what the site holds; the composer keeps its text.
            QCOMPARE(listRequests(), 1);
            QCOMPARE(_thread->replyComposer(_rootId)->text(), text);
        }
    }

    // The edit's dialog, its minimum (the dialog comes back with what was typed), and a second edit that
    // starts from the member's own text.
    void editing_data()
    {
        QTest::addColumn<bool>("reply");
        QTest::addColumn<bool>("withComment");
        QTest::newRow("root") << false << true;
        QTest::newRow("reply") << true << true;
        QTest::newRow("root, answer without the review") << false << false;
    }
    void editing()
    {
        QFETCH(bool, reply);
        QFETCH(bool, withComment);
        int id = _myRootId;
        if (reply) {
            // Reply 40 is written by user 2, the viewer. It goes to the front because thirteenth
            // place would put it on the third reply page, where shown() would not find it after
            // the reload.
            addReply(_rootId, 2, 40, true);
            await(_thread->loadTask());
            id = 9040;
            QVERIFY(shown(id));
        }
        // Read by the catalogue when it answers the edit; false makes it confirm without sending
        // the edited review back.
        _catalogue->editAnswersWithComment = withComment;
        const int minimum = reply ? 100 : 200;
        // Eight units short: the prefix has 12, so a reply gets 12 + 80 = 92 of 100 and a root 12
        // + 180 = 192 of 200.
        const QString tooShort = u"a < b & 'c' "_s + repeated(u'y', minimum - 20);
        // Holds bare markup characters as well as a literal "&#39;", so both escaping and decoding
        // along the way would show up when the text is offered again.
        const QString typed = u"a < b & 'c' &#39; "_s + repeated(u'z', minimum);
        // The first answer is refused for its length and brings the dialog back; the second is
        // accepted.
        _dialogAnswers = {tooShort, typed};
        const QString before = shown(id)->contentRaw;
        await(_thread->editCommentTask(id));
        QCOMPARE(_dialogs.size(), 2);
        const S &s = *S::current();
        QCOMPARE(_dialogs.first()->title(), s.reviewsEditCommentTitle());
        QCOMPARE(_dialogs.first()->hint(),
                 reply ? s.reviewsReplyUpdateHintPrefix(minimum) : s.reviewsCommentUpdateHintPrefix(minimum));
        QCOMPARE(_dialogs.first()->initialText(), before);
        QCOMPARE(_dialogs.at(1)->initialText(), libraryReviewTrimmedText(tooShort));
        QCOMPARE(_snacks.first(),
                 (std::pair<QString, int> {
                     reply ? s.reviewsReplyMinCharsPrefix(minimum) : s.reviewsCommentMinCharsPrefix(minimum), -1}));
        QCOMPARE(_snacks.last(),
                 (std::pair<QString, int> {reply ? s.reviewsReplyUpdated() : s.reviewsCommentUpdated(), 1}));
        // The short text was stopped before any request, so only the accepted one reached the
        // site.
        QCOMPARE(requests(u"/edit"_s).size(), 1);
        // The second edit starts from what the member typed.
        _dialogs.clear();
        // An invalid value is how a dialog ends when cancelled, so this edit stops after showing
        // its initial text and the request count stays at one.
        _dialogAnswers = {QVariant()};
        await(_thread->editCommentTask(id));
        QCOMPARE(_dialogs.size(), 1);
        QCOMPARE(_dialogs.first()->initialText(), libraryReviewTrimmedText(typed));
        QCOMPARE(requests(u"/edit"_s).size(), 1);
    }

    // Deleting the viewer's only root gives back the first critique; the counts fall and are reported; an
    // answer without the ids reloads.
    void deletingTheOnlyRoot_data()
    {
        QTest::addColumn<bool>("withIds");
        QTest::newRow("ids") << true;
        QTest::newRow("no ids") << false;
    }
    void deletingTheOnlyRoot()
    {
        QFETCH(bool, withIds);
        _catalogue->deleteAnswersWithIds = withIds;
        // Opened only to see that deleting the viewer's root closes it.
        _thread->rewatchComposer()->setOpen(true);
        // Taken before the deletion; the new total and the reported one are both measured against
        // it.
        const int totalRoot = _thread->totalRoot();
        QList<std::pair<int, bool>> stats;
        connect(_thread.get(), &LibraryReviewsSectionController::reviewStats, this, [&stats](int total, bool has) {
            stats.append({total, has});
        });
        // True is the confirming answer; the delete dialog is a yes or no question.
        _dialogAnswers = {true};
        await(_thread->deleteCommentTask(_myRootId));
        QCOMPARE(_dialogs.size(), 1);
        QCOMPARE(_dialogs.first()->title(), S::current()->reviewsDeleteCommentTitle());
        QVERIFY(_dialogs.first()->destructive());
        QVERIFY(!shown(_myRootId));
        QVERIFY(_thread->myGroupsList().isEmpty());
        // Without a root of their own the viewer is back to writing a first critique, and a
        // rewatch has nothing to follow.
        QVERIFY(_thread->canWriteFirstCritique());
        QVERIFY(!_thread->canRewatch());
        if (withIds)
            QVERIFY(!_thread->rewatchComposer()->isOpen());
        QCOMPARE(_thread->totalRoot(), totalRoot - 1);
        // Exactly one report is expected: the lowered total, and false because the viewer no
        // longer has a review.
        QCOMPARE(stats, (QList<std::pair<int, bool>> {{totalRoot - 1, false}}));
        // The viewer's own root asks for no page of the others again (a reload asks the list once).
        QCOMPARE(listRequests(), withIds ? 0 : 1);
        QCOMPARE(_snacks.last(), (std::pair<QString, int> {S::current()->reviewsCommentDeleted(), 1}));
    }

    // Another member's root (a moderator's deletion) lowers the others' counts, in the interface language too,
    // and page 1 is fetched again (here it fails, so the counts are the thread's own); a refusal changes
    // nothing.
    void deletingAnotherMembersRoot()
    {
        const int others = _thread->totalRootOthersAll();
        const int inUiLang = _thread->totalRootOthersInUiLang();
        // The root and its twelve replies, 13 ids in all, yet the root counts below fall by just
        // one.
        QList<QVariant> deleted {_rootId};
        for (int n = 1; n <= 12; ++n)
            deleted.append(9000 + n);
        const QString path = SiteDouble::apiPath(u"/library/%1/reviews/%2/delete"_s.arg(entryId).arg(_rootId));
        // The first attempt is refused, so the root must still be shown and the member told.
        _site.routeOnce("POST", path,
                        ScriptedResponse::error(403, "forbidden", "You can only change your own reviews"));
        _dialogAnswers = {true};
        await(_thread->deleteCommentTask(_rootId));
        QVERIFY(shown(_rootId));
        QCOMPARE(_snacks.last().second, -1);
        // The success is scripted, so the catalogue still holds the root. The list request after
        // it is made to fail, since a real answer would bring the root back and replace the counts
        // the thread worked out itself.
        _site.routeOnce(
            "POST", path,
            ScriptedResponse::json(
                200, QJsonObject {{u"success"_s, true}, {u"deleted_ids"_s, QJsonArray::fromVariantList(deleted)}}));
        _site.routeOnce("GET", SiteDouble::apiPath(u"/library/%1/reviews"_s.arg(entryId)),
                        ScriptedResponse::error(500, "db_error", "The reviews could not be read"));
        _dialogAnswers = {true};
        // Leaves only the second attempt in the log, so the single list request counted below is
        // the refetch of page 1.
        _site.clearRequests();
        await(_thread->deleteCommentTask(_rootId));
        QVERIFY(!shown(_rootId));
        QCOMPARE(_thread->totalRootOthersAll(), others - 1);
        // The deleted critique is in English, the interface language set in init(), so this count
        // falls as well.
        QCOMPARE(_thread->totalRootOthersInUiLang(), inUiLang - 1);
        QCOMPARE(listRequests(), 1);
        // The viewer's own root is untouched by the deletion, so a rewatch is still on offer.
        QVERIFY(_thread->canRewatch());
    }

    // The search for a review to scroll to: what it fetches, what stays shown, and how it ends.
    void scrollingToAReview_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("listFetches");
        QTest::addColumn<int>("replyFetches");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("found");
        QTest::newRow("already loaded") << u"reply 3"_s << 0 << 0 << 1 << true;
        QTest::newRow("reply on a later reply page") << u"reply 12"_s << 0 << 2 << 1 << true;
        // The shown page's reply pages are searched before the next page is fetched.
        QTest::newRow("later page") << u"last critique"_s << 2 << 2 << 3 << true;
        // Every page, each with the reply pages of its roots until none has more.
        QTest::newRow("missing") << u"missing"_s << 2 << 2 << 3 << false;
    }
    void scrollingToAReview()
    {
        QFETCH(QString, target);
        // The fallback is an id that is not in the catalogue, for the row that finds nothing. For
        // the last critique the catalogue is searched from the back; base() of a reverse iterator
        // points one past the row it found, so std::prev() steps back onto it. That needs at least
        // one matching row.
        int id = 777777;
        if (target == u"reply 3")
            id = 9003;
        else if (target == u"reply 12")
            id = 9012;
        else if (target == u"last critique")
            id = std::prev(std::find_if(_catalogue->reviews.crbegin(), _catalogue->reviews.crend(),
                                        [](const SampleSiteCatalogue::Review &review) {
                                            // Viewer 2 is below 500, so the viewer's own root,
                                            // which was appended last, is passed over.
                                            return review.entryId == entryId && review.parentId == 0
                                                && review.userId > 500;
                                        })
                               .base())
                     ->id;
        // Makes sure the last critique really lies beyond page 1; otherwise that row would test
        // nothing about paging.
        QVERIFY(target != u"last critique"_s || !shown(id));
        QSignalSpy scrolls(_thread->scrollTarget(), &LibraryReviewScrollTarget::scrollToReviewRequested);
        QSignalSpy header(_thread->scrollTarget(), &LibraryReviewScrollTarget::othersHeaderScrollRequested);
        QSignalSpy done(_thread->scrollTarget(), &LibraryReviewScrollTarget::scrollDone);
        // queue() only notes the target; the search runs in scrollToPending(), and once it has
        // ended nothing may be left pending.
        _thread->scrollTarget()->queue(id);
        await(_thread->scrollTarget()->scrollToPending());
        QTEST(listRequests(), "listFetches");
        // Two in each row that has to search, because the replied root has two pages left, 2 and
        // 3, after the one that came with the list.
        QTEST(int(requests(u"/replies"_s).size()), "replyFetches");
        QTEST(_thread->page(), "page");
        QVERIFY(!_thread->scrollTarget()->running());
        QVERIFY(!_thread->scrollTarget()->pendingReviewId());
        QFETCH(bool, found);
        if (!found) {
            QCOMPARE(scrolls.size(), 0);
            // A review that cannot be found ends at the header of the others' list, and the scroll
            // counts as done at once.
            QCOMPARE(header.size(), 1);
            QCOMPARE(done.size(), 1);
            return;
        }
        QCOMPARE(scrolls.size(), 1);
        QCOMPARE(scrolls.first().first().toInt(), id);
        QVERIFY(shown(id));
        // A reply opens its root's composer, though the rule offers the viewer no reply button there.
        QCOMPARE(_thread->replyComposer(_rootId)->isOpen(), target.startsWith(u"reply"_s));
        // A found target is not done yet: the controller has only asked for the scroll, and the
        // view reports back through finish(). The test plays the view's part in the next lines.
        QCOMPARE(done.size(), 0);
        // Shortened so that the wait for the highlight to clear does not take the full default
        // time.
        _thread->scrollTarget()->setHighlightDuration(std::chrono::milliseconds(150));
        _thread->scrollTarget()->finish(id, true);
        QCOMPARE(_thread->scrollTarget()->highlightedReviewId(), id);
        QCOMPARE(done.size(), 1);
        // The highlight goes back to 0 by itself when its time is up.
        QTRY_COMPARE(_thread->scrollTarget()->highlightedReviewId(), 0);
    }

    // An id of 0 or none starts nothing; the highlight lasts 2 s unless shortened.
    void scrollTargetsBelowOneAreIgnored()
    {
        QCOMPARE(_thread->scrollTarget()->highlightDuration(), std::chrono::milliseconds(2000));
        // The ids are passed as QVariant, so null and an unset value have to be turned away along
        // with zero and negative numbers.
        for (const QVariant &id : {QVariant(0), QVariant(-3), QVariant::fromValue(nullptr), QVariant()}) {
            _thread->scrollTarget()->queue(id);
            QVERIFY(!_thread->scrollTarget()->pendingReviewId());
        }
    }

    // A site that always says more replies follow ends the search after 80 reply pages.
    void theReplyPassesEnd()
    {
        // All routes are dropped so that the endless reply pages can be registered ahead of the
        // sample's and catalogue's own, which are installed again afterwards for the other
        // addresses.
        _site.clearRoutes();
        _site.routePattern(
            "GET", SiteDouble::apiPath(u"/library/{}/reviews/{}/replies"), [](const RecordedRequest &request) {
                // Echoes the page asked for, sends no replies and still says more follow, so the
                // search can neither find its target nor run out of pages.
                return ScriptedResponse::json(200,
                                              QJsonObject {{u"success"_s, true},
                                                           {u"replies"_s, QJsonArray()},
                                                           {u"total"_s, 12},
                                                           {u"page"_s, request.queryValue(u"page"_s).toInt()},
                                                           {u"has_more"_s, true}});
            });
        _sample->install(_site);
        _catalogue->install(_site);
        _site.clearRequests();
        _thread->scrollTarget()->queue(777777);
        await(_thread->scrollTarget()->scrollToPending());
        // Only the cap on reply passes ends this search; without it the coroutine awaited above
        // would never return.
        QCOMPARE(requests(u"/replies"_s).size(), LibraryReviewScrollTarget::maxReplyPasses);
    }

    // Outside a thread: the own review or no session asks nothing; a vote hands back the answer's counts; an
    // edit hands back the edited review with the member's text; a deletion reports itself; a card no longer
    // shown changes nothing.
    void standaloneActions()
    {
        // Works without the thread's controller. Results come back either from the awaited methods
        // or, for the calls a tile makes, through the signals connected below.
        LibraryReviewEntryStandaloneActions actions;
        actions.setUiKit(&_kit);
        QList<QVariant> updated;
        QList<int> deleted;
        connect(&actions, &LibraryReviewEntryStandaloneActions::entryUpdated, this,
                [&updated](const QVariant &entry) { updated.append(entry); });
        connect(&actions, &LibraryReviewEntryStandaloneActions::entryDeleted, this,
                [&deleted](int id) { deleted.append(id); });
        connect(&actions, &LibraryReviewEntryStandaloneActions::snackBarRequested, this,
                [this](const QString &message, int type) {
                    _snacks.append({message, type});
                });
        // Copies taken before any action, so the counts after the vote can be compared with the
        // counts before it.
        const LibraryReviewEntry mine = *shown(_myRootId);
        const LibraryReviewEntry others = *shown(_rootId);
        QCOMPARE(await(actions.voteLibraryReviewEntry(mine, entryId, 1)), std::nullopt);
        QCOMPARE(requests(u"/vote"_s).size(), 0);
        QVERIFY(_snacks.isEmpty());
        // The tile's own vote: the card shows the counts of the answer.
        actions.vote(QVariant::fromValue(others), entryId, 1);
        // vote() returns at once, so the result is awaited through the signal; the same goes for
        // remove() below.
        QTRY_COMPARE(updated.size(), 1);
        const LibraryReviewEntry voted = updated.first().value<LibraryReviewEntry>();
        QCOMPARE(voted.myVote, std::optional<int>(1));
        QCOMPARE(voted.likes, others.likes + 1);

        // 150 units fall short of the 200 a root needs, so the dialog returns; the second text has
        // 8 + 210 = 218 and is sent.
        _dialogAnswers = {repeated(u'e', 150), QString(u"Edited: "_s + repeated(u'e', 210))};
        const std::optional<LibraryReviewEntry> edited = await(actions.editLibraryReviewEntry(mine, entryId));
        QVERIFY(edited);
        QCOMPARE(edited->contentRaw, u"Edited: "_s + repeated(u'e', 210));
        QCOMPARE(_dialogs.size(), 2);
        QCOMPARE(_snacks.first().second, -1);
        QCOMPARE(_snacks.last(), (std::pair<QString, int> {S::current()->reviewsCommentUpdated(), 1}));

        // Declining the dialog must leave the site unasked, which the empty delete log shows.
        _dialogAnswers = {false};
        QVERIFY(!await(actions.deleteLibraryReviewEntry(mine, entryId)));
        QCOMPARE(requests(u"/delete"_s).size(), 0);
        _dialogAnswers = {true};
        actions.remove(QVariant::fromValue(mine), entryId);
        QTRY_COMPARE(deleted, QList<int> {_myRootId});

        // A card taken out of its window: the answer is dropped.
        auto card = std::make_unique<QQuickItem>();
        // The item was never placed in a window, which stands for a card that has gone from view
        // while its dialog was open.
        actions.setContext(card.get());
        // 120 units meet the reply minimum of 100, so it is not the length that stops this edit.
        _dialogAnswers = {repeated(u'r', 120)};
        QCOMPARE(await(actions.editLibraryReviewEntry(*shown(9001), entryId)), std::nullopt);
        // Still the one request from the successful edit above.
        QCOMPARE(requests(u"/edit"_s).size(), 1);
    }

    // The tiles' vote host: the answer's counts on a root and on a reply, in the others' list.
    void voting()
    {
        // A vote of 1 likes, -1 dislikes and 0 takes the vote back.
        await(_thread->vote(_rootId, 1));
        QCOMPARE(shown(_rootId)->myVote, std::optional<int>(1));
        // Read after the like, so taking it back must give exactly one fewer.
        const int likes = shown(_rootId)->likes;
        await(_thread->vote(_rootId, 0));
        QCOMPARE(shown(_rootId)->myVote, std::nullopt);
        QCOMPARE(shown(_rootId)->likes, likes - 1);
        // A reply id works like a root id, although the entry sits one level down in the others'
        // list.
        await(_thread->vote(9001, -1));
        QCOMPARE(shown(9001)->dislikes, 1);
        QCOMPARE(shown(9001)->myVote, std::optional<int>(-1));
        QVERIFY(_snacks.isEmpty());
        // The site refuses a vote on the viewer's own review: nothing changes.
        await(_thread->vote(_myRootId, 1));
        QCOMPARE(shown(_myRootId)->likes, 0);
        // The refusal is the first message in this test; the three accepted votes before it were
        // silent.
        QCOMPARE(_snacks.size(), 1);
    }

    // A liker's row: the like's moment as the subtitle, none for an empty or zero date.
    void likerRows_data()
    {
        QTest::addColumn<QVariantMap>("member");
        QTest::addColumn<int>("userId");
        QTest::addColumn<bool>("withSubtitle");
        // The date carries spaces on both sides and must still be read.
        QTest::newRow("full") << QVariantMap {{u"id"_s, 12},
                                              {u"display_name"_s, u"Ada"_s},
                                              {u"created_at"_s, u" 2025-12-01 09:30:00 "_s}}
                              << 12 << true;
        QTest::newRow("no date") << QVariantMap {{u"id"_s, 12}} << 12 << false;
        // Without an id the row is expected to carry user 0.
        QTest::newRow("zero date") << QVariantMap {{u"created_at"_s, u"0000-00-00 00:00:00"_s}} << 0 << false;
        QTest::newRow("blank date") << QVariantMap {{u"created_at"_s, u"   "_s}} << 0 << false;
    }
    void likerRows()
    {
        QFETCH(QVariantMap, member);
        const ReelmondeSheetUserRowData row = LibraryReviewLikesDialog::parseLibraryReviewLikeUser(member);
        QTEST(row.userId, "userId");
        QTEST(!row.subtitle.isEmpty(), "withSubtitle");
        // Without a display name both sides are empty, so a missing name gives an empty title.
        QCOMPARE(row.title, member.value(u"display_name"_s).toString());
        QVERIFY(row.trailingText.isEmpty());
        QVERIFY(!row.trailingBold);
        // Only the year is checked, so the test does not depend on how the rest of the moment is
        // worded.
        if (!row.subtitle.isEmpty())
            QVERIFY2(row.subtitle.contains(u"2025"_s), qPrintable(row.subtitle));
    }
};

// The moc file is included after this because the class with Q_OBJECT is defined in a source file;
// its meta-object code needs the full class definition above it.
REELMONDE_GUILESS_TEST_CASE(TestLibraryReviewThreadActions)
#include "test_library_review_thread_actions.moc"
