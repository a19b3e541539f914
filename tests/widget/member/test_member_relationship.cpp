/*
 * Drives a MemberRelationship against a site double and checks that follow and block toggles show
 * at once and roll back when the site fails them. The site, the app state and the kit are set up
 * once for the class, while the sample data, the sign-in and the relationship are made anew for
 * each test. A test first edits the sample's follows and blocks, then overrides a route, then
 * loads the member, because loading reads what the sample holds at that moment. The kit's signals
 * feed the list of snack bars and answer the confirmations.
 */
#include "core/app_state.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_community.h"
#include "doubles/site/sample_site_inbox.h"
#include "doubles/site/sample_site_sign_in.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_deadline.h"
#include "widget/kit/dialog_request.h"
#include "widget/kit/snack_bar_queue.h"
#include "widget/kit/ui_kit.h"
#include "widget/member/member_relationship.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The sample members: the viewer and the member the relationship is about.
constexpr int viewerId = 2;
// The tests spell this id out in paths such as "/follow/3", so both must change together.
constexpr int kinofanId = 3;
constexpr int cinefiloId = 1;

QString api(QStringView path)
{
    return SiteDouble::apiPath(path);
}

} // namespace

// The viewer's relationship with one member on its own, as a member card would hold it: the sample site's
// follows and blocks on 127.0.0.1, the kit's confirmations answered yes and its snack bars recorded.
class TestMemberRelationship : public QObject
{
    Q_OBJECT

    SiteDouble _site;
    QTemporaryDir _dataDir;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<SampleSite> _sample;
    // The inbox is built on the sample and the community on both, so they are declared after it
    // and destroyed before it.
    std::unique_ptr<SampleSiteInbox> _inbox;
    std::unique_ptr<SampleSiteCommunity> _community;
    UiKit _kit;
    QList<std::pair<QString, int>> _snacks;
    // Serial of the last recorded snack bar, used to record each one once.
    int _lastSnackSerial = 0;
    std::unique_ptr<MemberRelationship> _relationship;

    // Turns the relationship to a member and waits for its data. A null isFollowing means the
    // state is still unknown, so this returns false when loading ended without an answer.
    bool loaded(int memberId)
    {
        _relationship->setMemberId(memberId);
        awaitTask(_relationship->load(false));
        return !_relationship->loading() && !_relationship->isFollowing().isNull();
    }

    // Waits up to five seconds for the running toggle to end and returns false if it does not.
    bool settled() const
    {
        return reelmonde::test::waitFor([this] { return !_relationship->followBusy(); }, 5000);
    }

    // Follow state, block state and followers count, to compare before and after a toggle.
    QVariantList snapshot() const
    {
        // The order matters: togglesRollBack reads the followers count at index 3.
        return {_relationship->isFollowing(), _relationship->followsMe(), _relationship->iBlockedThem(),
                _relationship->followersCount()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(S::load(u"en"_s));
        // The site has to listen before its origin is read, and the configuration must be complete
        // before the app state is built from it.
        QVERIFY(_site.listen());
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = _site.origin();
        config.dataDir = _dataDir.path();
        _state = std::make_unique<AppState>(config);
        _kit.snackBar()->setDurationMs(1);
        // The queue can report several changes for one snack bar, such as showing and hiding it.
        // Comparing the serial keeps a single entry for each.
        connect(_kit.snackBar(), &SnackBarQueue::changed, this, [this] {
            SnackBarQueue *queue = _kit.snackBar();
            if (queue->shown() && queue->serial() != _lastSnackSerial) {
                _lastSnackSerial = queue->serial();
                _snacks.append({queue->message(), queue->type().toInt()});
            }
        });
        // The yes is given from the event loop, after the signal has returned, so a confirmed
        // toggle does not take effect at once. With the dialog as context the timer does nothing
        // if the dialog is gone by then.
        connect(&_kit, &UiKit::dialogRequested, this,
                [](DialogRequest *dialog) { QTimer::singleShot(0, dialog, [dialog] { dialog->finish(true); }); });
    }

    void init()
    {
        failOnUnexpectedWarnings();
        // Removes the failing routes of the test before, then the sample's normal answers are
        // installed again.
        _site.clearRoutes();
        _sample = std::make_unique<SampleSite>();
        _inbox = std::make_unique<SampleSiteInbox>(*_sample);
        _community = std::make_unique<SampleSiteCommunity>(*_sample, *_inbox);
        _sample->install(_site);
        _community->install(_site);
        QVERIFY(signInToSite(*_state, _site.origin(), u"moviegoer"_s));
        QCOMPARE(_state->currentUser().id, viewerId);
        // Forgets the sign-in traffic, so the tests count just their own requests.
        _site.clearRequests();
        _snacks.clear();
        _relationship = std::make_unique<MemberRelationship>();
        _relationship->setUiKit(&_kit);
    }

    void cleanup() { _relationship.reset(); }

    // Each toggle shows its result at once and is undone, with an error, when the site refuses it or stays
    // silent past the time-out; the late answer of a silent one changes nothing.
    void togglesRollBack_data()
    {
        QTest::addColumn<bool>("block");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("silent");
        QTest::newRow("follow refused") << false << false << false;
        QTest::newRow("unfollow refused") << false << true << false;
        QTest::newRow("follow unanswered") << false << false << true;
        QTest::newRow("block refused") << true << false << false;
        QTest::newRow("unblock refused") << true << true << false;
        QTest::newRow("block unanswered") << true << false << true;
    }
    void togglesRollBack()
    {
        QFETCH(bool, block);
        QFETCH(bool, before);
        QFETCH(bool, silent);
        // A pair is follower first, followed second. The member follows the viewer and has a
        // follower besides the viewer, so the snapshot has more to restore than the toggled value.
        _community->follows.insert({kinofanId, viewerId});
        _community->follows.insert({cinefiloId, kinofanId});
        if (!block && before)
            _community->follows.insert({viewerId, kinofanId});
        // A member about to be blocked is followed first, so that the block has a follow to take
        // away and the rollback one to bring back.
        if (block && before)
            _community->blocks.insert({viewerId, kinofanId});
        else if (block)
            _community->follows.insert({viewerId, kinofanId});
        const QByteArray method = before ? "DELETE" : "POST";
        const QString path = api(block ? u"/block/3" : u"/follow/3");
        const ScriptedResponse refusal = ScriptedResponse::error(500, "db_error", "Not saved");
        // The silent rows do get a success, but after 800 ms against a time-out of 200 ms, so it
        // arrives once the toggle has been given up.
        _site.route(method, path,
                    silent ? ScriptedResponse::json(200, QByteArray(R"({"success":true})")).after(800ms) : refusal);
        _relationship->setRequestTimeout(silent ? 200ms : 30s);
        QVERIFY(loaded(kinofanId));
        const QVariantList start = snapshot();
        QCOMPARE(block ? _relationship->iBlockedThem() : _relationship->isFollowing().toBool(), before);

        if (block)
            _relationship->toggleBlock();
        else
            _relationship->toggleFollow();
        // Waits for the new value, since a block may first pass through the confirmation.
        QTRY_COMPARE(block ? _relationship->iBlockedThem() : _relationship->isFollowing().toBool(), !before);
        // The count moves with the follow: from a start of 2, following shows 3 and unfollowing
        // shows 1.
        if (!block)
            QCOMPARE(_relationship->followersCount(), QVariant(start.at(3).toInt() + (before ? -1 : 1)));
        if (block && !before)
            QCOMPARE(_relationship->isFollowing(), QVariant(false));

        // The rollback must restore the whole snapshot, including a follow that the block removed.
        QTRY_COMPARE(snapshot(), start);
        QVERIFY(settled());
        QTRY_COMPARE(_snacks.size(), 1);
        QCOMPARE(_snacks.constFirst().second, -1);
        QCOMPARE(_site.requestsTo(path).size(), 1);
        if (silent) {
            // One more second takes the test past the 800 ms answer, which must neither change the
            // state again nor add a second snack bar.
            reelmonde::test::letTimePass(1000);
            QCOMPARE(snapshot(), start);
            QCOMPARE(_snacks.size(), 1);
        }
    }

    // A refusal that arrives after the card turned to another member leaves that member's state alone.
    void lateRefusalStaysWithItsMember()
    {
        // The viewer already follows the second member, so a rollback applied to the wrong one
        // would turn a true into a false.
        _community->follows.insert({viewerId, cinefiloId});
        _site.route("POST", api(u"/follow/3"), ScriptedResponse::error(500, "db_error", "Not saved").after(400ms));
        QVERIFY(loaded(kinofanId));
        _relationship->toggleFollow();
        QCOMPARE(_relationship->isFollowing(), QVariant(true));
        QVERIFY(loaded(cinefiloId));
        QCOMPARE(_relationship->isFollowing(), QVariant(true));
        const QVariantList shown = snapshot();
        QVERIFY(settled());
        // The snack bar shows that the refusal has been handled, and from then on the comparison
        // below has a meaning.
        QTRY_COMPARE(_snacks.size(), 1);
        QCOMPARE(snapshot(), shown);
    }
};

REELMONDE_TEST_CASE(TestMemberRelationship)

#include "test_member_relationship.moc"
