/*
 * Drives the public profile controller against a scripted site double and checks both what it
 * shows and which requests it sent. A test typically builds a PublicProfileFixture, signs in as
 * moviegoer (member 2), opens a profile and lets settled() finish before reading the outcome.
 * Order matters: sample members, follows, blocks and scripted routes have to be in place before
 * open(), which normally starts the load, while optimistic or in-between state is read straight
 * after the action, before events run. Qt Test feeds the table-driven tests from the slot of the
 * same name ending in _data. Follow and block pairs read as {who acts, on whom}, with cinefilo as
 * member 1 and kinofan as member 3.
 */
#include "public_profile_fixture.h"
#include "support/test_case.h"

#include "support/fail_on_warnings.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using PageState = PublicUserProfileController::PageState;
using BodyState = PublicUserProfileController::BodyState;

// The public profile's state against the sample site: which load a page makes, the carousel and tab clamps,
// tab keys after a pull, the own profile and the signed-out visitor, optimistic follow and block with their
// rollbacks, the blocked-by view, stale relationship answers after a swipe, the private fields of the
// signed-in member, what the description and the website may open, and the four ways a request goes wrong.
class TestPublicProfileController : public QObject
{
    Q_OBJECT

    static const S &s() { return *S::current(); }

private Q_SLOTS:
    // Qt Test calls init() before every test function and again before every data row, so the
    // warning rule covers each row. A test that provokes a warning on purpose has to announce it
    // first with QTest::ignoreMessage, as the dot-segment and lost-connection tests do.
    void init() { failOnUnexpectedWarnings(); }

    // A row holds the inputs for open(), the path the first request must take and the member shown
    // in the end. A shownId of 0 stands for no member: the page must end in NotFound instead.
    void loadsByNameOrById_data()
    {
        QTest::addColumn<QVariantMap>("inputs");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("shownId");
        QTest::newRow("a user name") << QVariantMap {{u"username"_s, u"kinofan"_s}} << u"/user/public/kinofan"_s << 3;
        QTest::newRow("an id only") << QVariantMap {{u"userId"_s, 3}} << u"/user/public-id/3"_s << 3;
        // The two inputs contradict each other on purpose: id 1 is cinefilo, the name belongs to
        // member 3. Showing 3 proves that the name decided.
        QTest::newRow("a name and an id: by name")
            << QVariantMap {{u"username"_s, u"kinofan"_s}, {u"userId"_s, 1}} << u"/user/public/kinofan"_s << 3;
        // The member handed in has id 1 but an empty name, so a load by name would have nothing to
        // put in the path. The id is the fallback.
        QTest::newRow("the caller's member without a name: by its id")
            << QVariantMap {{u"initialUser"_s, PublicProfileFixture::member(1, {})}} << u"/user/public-id/1"_s << 1;
        // Index 1 picks the second entry, member 3. In a carousel the id takes precedence over
        // both the username input and the name held in the entry, the reverse of the plain page
        // above.
        QTest::newRow("a carousel page: by id, though a name is known")
            << QVariantMap {{u"username"_s, u"kinofan"_s},
                            {u"carouselUsers"_s,
                             QVariantList {PublicProfileFixture::member(1, u"cinefilo"_s),
                                           PublicProfileFixture::member(3, u"kinofan"_s)}},
                            {u"carouselIndex"_s, 1}}
            << u"/user/public-id/3"_s << 3;
        QTest::newRow("an unknown name") << QVariantMap {{u"username"_s, u"nobody"_s}} << u"/user/public/nobody"_s << 0;
    }
    void loadsByNameOrById()
    {
        QFETCH(QVariantMap, inputs);
        QFETCH(QString, path);
        QFETCH(int, shownId);
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        PublicUserProfileController *profile = f.open(inputs);
        QVERIFY(f.settled());
        // Only the first request is compared, because a found member is followed by relationship
        // requests. The profile load has to come ahead of them.
        QCOMPARE(f.site.requests().value(0).path, SiteDouble::apiPath(path));
        if (shownId > 0) {
            QCOMPARE(profile->shownUserId(), shownId);
            QCOMPARE(profile->pageState(), PageState::Profile);
        } else {
            QCOMPARE(profile->pageState(), PageState::NotFound);
        }
    }

    // A name with a blank travels percent-encoded as one segment, and the site reads it back decoded.
    void nameInThePathIsEncoded()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        // The rename happens on the site's side before open(). The site finds member 3 only if the
        // segment it receives decodes to exactly this text, so a name cut at the blank or encoded
        // twice would end in NotFound.
        f.sampleMember(3).username = u"kino fan"_s;
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kino fan"_s}});
        QVERIFY(f.settled());
        QCOMPARE(f.site.requests().value(0).path, SiteDouble::apiPath(u"/user/public/kino fan"));
        QCOMPARE(profile->shownUserId(), 3);
    }

    // A user name that is a dot segment would make the path name another route: nothing is sent.
    void dotSegmentNamesSendNothing_data()
    {
        QTest::addColumn<QString>("username");
        // Path normalisation drops a single dot and lets two dots remove the segment before them:
        // /user/public/.. would turn into /user/. Percent-encoding does not help, since a dot is
        // an unreserved character and its encoded form counts as the same segment.
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("dot dot") << u".."_s;
    }
    void dotSegmentNamesSendNothing()
    {
        QFETCH(QString, username);
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        // This has to come before open(), which triggers the refused load. It also makes the
        // warning mandatory, because Qt Test reports a failure when an announced message never
        // appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"refused: the path has a dot segment"_s));
        PublicUserProfileController *profile = f.open({{u"username"_s, username}});
        QVERIFY(f.settled());
        // The refusal must still end the load. With no request there is no answer to wait for, and
        // the page has to reach NotFound rather than stay loading.
        QCOMPARE(f.requestsStartingWith(u"/user"), 0);
        QCOMPARE(profile->pageState(), PageState::NotFound);
    }

    // The index is held within 0 and members - 1, the tab within 0 and 6. Five members opened at 7
    // give index 4, and tab 9 gives 6; index -2 and tab -1 both give 0. A list of one member turns
    // carousel mode off, while its tab 4, being in range, is kept.
    void carouselAndTabsAreClamped_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("carousel");
        QTest::addColumn<int>("shownIndex");
        QTest::addColumn<int>("shownTab");
        QTest::newRow("five opened at seven: the last") << 5 << 7 << 9 << true << 4 << 6;
        QTest::newRow("below the first") << 3 << -2 << -1 << true << 0 << 0;
        QTest::newRow("one member is no carousel") << 1 << 0 << 4 << false << 0 << 4;
    }
    void carouselAndTabsAreClamped()
    {
        QFETCH(int, members);
        QFETCH(int, index);
        QFETCH(int, tab);
        QFETCH(bool, carousel);
        QFETCH(int, shownIndex);
        QFETCH(int, shownTab);
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        QVariantList users;
        // Entry 0 is member 1 and all later entries repeat member 3. The clamp works on positions,
        // so repeated ids do not shorten the carousel.
        for (int i = 0; i < members; ++i)
            users.append(PublicProfileFixture::member(i == 0 ? 1 : 3, i == 0 ? u"cinefilo"_s : u"kinofan"_s));
        PublicUserProfileController *profile
            = f.open({{u"carouselUsers"_s, users}, {u"carouselIndex"_s, index}, {u"initialTab"_s, tab}});
        // These values are read before settled(): clamping belongs to opening the page and must
        // not wait for the site's answer.
        QCOMPARE(profile->carouselMode(), carousel);
        QCOMPARE(profile->carouselIndex(), shownIndex);
        QCOMPARE(profile->carouselItemCount(), carousel ? members : 1);
        // With five members at index 4, 4 + 1 < 5 is false, so there is no next page but there is
        // a previous one. With three at index 0, 1 < 3 allows next and 0 > 0 forbids previous. A
        // single member allows neither.
        QCOMPARE(profile->canNext(), carousel && shownIndex + 1 < members);
        QCOMPARE(profile->canPrev(), shownIndex > 0);
        QCOMPARE(profile->tabIndex(), shownTab);
        // The first load has to be over before its requests are counted, or a late one would look
        // like the result of an ignored move. The prefix /user/public also matches
        // /user/public-id, so loads by name and by id are both counted.
        QVERIFY(f.settled());
        // Moves to the current page or beyond the ends are ignored.
        const int loads = f.requestsStartingWith(u"/user/public");
        profile->carouselPageChanged(shownIndex);
        profile->carouselPageChanged(members);
        profile->carouselPageChanged(-1);
        QCOMPARE(profile->carouselIndex(), shownIndex);
        QCOMPARE(f.requestsStartingWith(u"/user/public"), loads);
    }

    // A tab key joins a tab prefix, the member id and a counter, as in abo-3-0. A pull raises the
    // counter for tabs that are not selected too: tab 2 is chosen here, yet tabs 0 and 4 are the
    // ones checked. Anything keyed by the old text can then tell that its content is outdated.
    void pullRenewsEveryTabKey()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        QCOMPARE(profile->tabKey(0), u"abo-3-0"_s);
        QCOMPARE(profile->tabKey(6), u"his-3-0"_s);
        profile->setTabIndex(2);
        profile->refresh();
        // Read before the event loop runs again, so refresh() itself must set the flag. The body
        // changes to the spinner although a loaded member is already held.
        QVERIFY(profile->refreshing());
        QCOMPARE(profile->bodyState(), BodyState::Spinner);
        QTRY_VERIFY(!profile->refreshing());
        QCOMPARE(profile->tabKey(0), u"abo-3-1"_s);
        QCOMPARE(profile->tabKey(4), u"lst-3-1"_s);
        // The tab stays chosen across the reload.
        QCOMPARE(profile->tabIndex(), 2);
        // One load comes from opening and one from the pull. A third would mean that changing the
        // tab had also reloaded the member.
        QCOMPARE(f.requestsTo(u"/user/public/kinofan").size(), 2);
    }

    // One's own profile: the header shows at once from the known member, only the counters are asked, the
    // block row has its counters, and the loaded record replaces the current member.
    void ownProfileAsksOnlyTheCounters()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        // Member 2 blocks member 3, which must show as blockedCount 1 and blockedByCount 0. The
        // follow by member 1 makes sure that the followers count compared below is not zero.
        f.world.community.blocks.insert({2, 3});
        f.world.community.follows.insert({1, 2});
        PublicUserProfileController *profile = f.open(
            {{u"username"_s, u"moviegoer"_s}, {u"initialUser"_s, QVariant::fromValue(f.state->currentUser())}});
        // Checked before settled(): the member passed as initialUser is enough for the header,
        // with no spinner while the load runs.
        QCOMPARE(profile->pageState(), PageState::Profile);
        QVERIFY(!profile->viewingOther());
        QVERIFY(f.settled());
        QVERIFY(profile->isOwnProfile());
        QVERIFY(profile->accountSettingsShown());
        QVERIFY(!profile->messageShown());
        QCOMPARE(f.requestsStartingWith(u"/is-following"), 0);
        QCOMPARE(f.requestsStartingWith(u"/is-blocked"), 0);
        QCOMPARE(f.requestsTo(u"/follow-stats/2").size(), 1);
        // The expected count is worked out from the community itself instead of being written as a
        // number, so other follows in the sample data do not break the test.
        const auto followers = std::count_if(f.world.community.follows.cbegin(), f.world.community.follows.cend(),
                                             [](const std::pair<int, int> &pair) { return pair.second == 2; });
        QCOMPARE(profile->relationship()->followersCount(), QVariant(int(followers)));
        QCOMPARE(profile->relationship()->blockedCount(), QVariant(1));
        QCOMPARE(profile->relationship()->blockedByCount(), QVariant(0));
        // A null value means that no follow state applies, which is different from false, not
        // following. QVariant::fromValue(nullptr) is needed for the comparison because an invalid
        // QVariant() is not equal to it.
        QCOMPARE(profile->relationship()->isFollowing(), QVariant::fromValue(nullptr));
    }

    // The public answer about oneself lacks the private fields: the current member and the cached one keep
    // them, and take what the answer does carry.
    void ownProfileKeepsThePrivateFields()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        // A copy taken before the load, since the current member is replaced during it. The email
        // check below makes sure the copy really holds a private value; otherwise comparing before
        // with after could pass on two empty texts.
        const ReelmondeUser before = f.state->currentUser();
        QCOMPARE(before.email, u"moviegoer@example.org"_s);
        // Changed after the sign-in, so the description already held is out of date. Finding the
        // new text afterwards proves that the answer was merged in and not simply ignored to
        // protect the private fields.
        f.sampleMember(2).description = u"Changed on the site"_s;
        PublicUserProfileController *profile = f.open({{u"username"_s, u"moviegoer"_s}});
        QVERIFY(f.settled());
        QCOMPARE(f.requestsTo(u"/user/public/moviegoer").size(), 1);
        const ReelmondeUser after = f.state->currentUser();
        QCOMPARE(after.description, u"Changed on the site"_s);
        QCOMPARE(after.email, before.email);
        QCOMPARE(after.language, before.language);
        QCOMPARE(after.startDayWeek, before.startDayWeek);
        QCOMPARE(after.titleDisplayPreference, before.titleDisplayPreference);
        QCOMPARE(after.marketingConsent, before.marketingConsent);
        QCOMPARE(after.reelmondeVintoriumUser, before.reelmondeVintoriumUser);
        // Fields only the public answer sends arrive as well.
        QVERIFY(!after.userRegistered.isEmpty());
        // The stored text is read back through a fresh UserPreferences object. It has to hold the
        // merged member, private email and new description together: storing the bare public
        // answer would lose the email at the next read.
        const std::optional<QString> cached = UserPreferences().getCachedUserText();
        QVERIFY(cached.has_value());
        const QJsonObject stored = QJsonDocument::fromJson(cached.value_or(QString()).toUtf8()).object();
        QCOMPARE(stored.value(u"user_email"_s).toString(), before.email);
        QCOMPARE(stored.value(u"description"_s).toString(), u"Changed on the site"_s);
        // The page's own copy is merged as well, so the profile and the shared current member do
        // not disagree about the same person.
        QCOMPARE(profile->user()->email, before.email);
    }

    // A sign-in the member asked not to keep never reaches the cache.
    void ownProfileOfAnUnkeptSignInIsNotCached()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        // Switched off after the sign-in and before open(), because the profile load is what would
        // write the merged member to the cache, as the test before this one shows. The member in
        // memory must still keep the email.
        f.state->setKeepsSignIn(false);
        f.open({{u"username"_s, u"moviegoer"_s}});
        QVERIFY(f.settled());
        QVERIFY(!UserPreferences().getCachedUserText().has_value());
        QCOMPARE(f.state->currentUser().email, u"moviegoer@example.org"_s);
    }

    // Without signIn() there is no viewer to relate to the member. Access therefore counts as
    // resolved at once, before any answer, and the page shows the profile after a single request,
    // the load itself.
    void signedOutVisitorSeesNoRelationship()
    {
        PublicProfileFixture f;
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(!profile->viewingOther());
        QVERIFY(profile->profileAccessResolved());
        QVERIFY(f.settled());
        QCOMPARE(profile->pageState(), PageState::Profile);
        QCOMPARE(profile->bodyState(), BodyState::Profile);
        QVERIFY(!profile->signedIn());
        QVERIFY(profile->messageShown());
        QVERIFY(profile->shareShown());
        QVERIFY(!profile->accountSettingsShown());
        QCOMPARE(f.site.requests().size(), 1);
        QCOMPARE(profile->relationship()->followersCount(), QVariant::fromValue(nullptr));
        // An unknown count is written as a dash. Showing 0 would claim that the member has no
        // followers when nobody asked.
        QCOMPARE(PublicUserProfileController::countText(profile->relationship()->followersCount()), u"— "_s);
        // The private fields stay out of the public answer.
        QCOMPARE(profile->user()->email, QString());
    }

    // A member who blocked the viewer: the blocked-by view, no follow-state request, no message or share.
    void blockedByTheMemberShowsTheBlockedView()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        // Member 3 is the one who blocks and member 2 is the viewer. The reverse pair would be the
        // viewer's own block, which the unblock test covers.
        f.world.community.blocks.insert({3, 2});
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        QCOMPARE(profile->bodyState(), BodyState::BlockedBy);
        // The load itself succeeded, so the page state stays Profile and only the body state
        // changes. Code that checks pageState() alone cannot tell that the viewer is blocked.
        QCOMPARE(profile->pageState(), PageState::Profile);
        QVERIFY(!profile->messageShown());
        QVERIFY(!profile->shareShown());
        QCOMPARE(f.requestsStartingWith(u"/is-following"), 0);
        QCOMPARE(f.requestsStartingWith(u"/is-blocked"), 0);
        QCOMPARE(f.requestsStartingWith(u"/follow-stats"), 0);
        // The follow state is a definite false here, since a block rules out following, whereas
        // the followers count stays null because /follow-stats was never asked.
        QCOMPARE(profile->relationship()->isFollowing(), QVariant(false));
        QCOMPARE(profile->relationship()->followersCount(), QVariant::fromValue(nullptr));
        profile->relationship()->toggleFollow();
        // The trailing slash matters: /follow/ matches the follow action but not /follow-stats.
        QCOMPARE(f.requestsStartingWith(u"/follow/"), 0);
    }

    // The four rows cross the starting state with the site's reply, so both directions are tested
    // for success and for rollback.
    void followIsOptimistic_data()
    {
        QTest::addColumn<bool>("followingBefore");
        QTest::addColumn<bool>("siteRefuses");
        QTest::newRow("follow") << false << false;
        QTest::newRow("unfollow") << true << false;
        QTest::newRow("follow refused") << false << true;
        QTest::newRow("unfollow refused") << true << true;
    }
    void followIsOptimistic()
    {
        QFETCH(bool, followingBefore);
        QFETCH(bool, siteRefuses);
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        // Member 1 follows member 3 in every row. The starting count is therefore 1, or 2 when the
        // viewer follows too, and an unfollow can be seen going from 2 to 1 instead of to zero.
        f.world.community.follows.insert({1, 3});
        if (followingBefore)
            f.world.community.follows.insert({2, 3});
        // Follow and unfollow share one path and differ in the method, POST or DELETE. Only the
        // method this row will use is scripted to fail.
        if (siteRefuses)
            f.site.route(followingBefore ? "DELETE" : "POST", PublicProfileFixture::api(u"/follow/3"),
                         ScriptedResponse::error(500, "db_error", "The follow could not be saved"));
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        const int before = followingBefore ? 2 : 1;
        QCOMPARE(profile->relationship()->followersCount(), QVariant(before));
        QCOMPARE(profile->relationship()->isFollowing(), QVariant(followingBefore));
        profile->relationship()->toggleFollow();
        // Read without letting events run, so the button and the count must change inside
        // toggleFollow(), before the site can answer. A follow takes the count from 1 to 2, an
        // unfollow from 2 to 1.
        QCOMPARE(profile->relationship()->isFollowing(), QVariant(!followingBefore));
        QCOMPARE(profile->relationship()->followersCount(), QVariant(before + (followingBefore ? -1 : 1)));
        QVERIFY(profile->relationship()->followBusy());
        // A second press while the first runs sends nothing.
        profile->relationship()->toggleFollow();
        QVERIFY(f.settled());
        QCOMPARE(f.requestsStartingWith(u"/follow/3"), 1);
        if (siteRefuses) {
            // Both values return to what they were before the press: a refused unfollow goes 2, 1,
            // 2. Restoring only the button would leave the count off by one.
            QCOMPARE(profile->relationship()->isFollowing(), QVariant(followingBefore));
            QCOMPARE(profile->relationship()->followersCount(), QVariant(before));
            QTRY_COMPARE(f.snacks.size(), 1);
            // The site's refusal, in the client's words for its status.
            QCOMPARE(f.snacks.value(0).first, s().errorApiServer());
            QCOMPARE(f.snacks.value(0).second, QVariant(-1));
        } else {
            // The follow must also have reached the site's own data, which shows that the
            // optimistic value was confirmed and not merely left standing.
            QCOMPARE(f.world.community.follows.contains({2, 3}), !followingBefore);
            QVERIFY(f.snacks.isEmpty());
        }
    }

    // A connection failure has no text of the site's: the rollback says the generic failure.
    void followWithoutConnectionRollsBack()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        f.site.route("POST", PublicProfileFixture::api(u"/follow/3"), ScriptedResponse::reset());
        // The dropped connection logs a warning, which init() would otherwise turn into a failure.
        // It is announced before the controller is opened, well ahead of the request that causes
        // it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"failed without an answer"_s));
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        profile->relationship()->toggleFollow();
        QVERIFY(f.settled());
        QCOMPARE(profile->relationship()->isFollowing(), QVariant(false));
        QCOMPARE(profile->relationship()->followersCount(), QVariant(0));
        QTRY_COMPARE(f.snacks.size(), 1);
        QVERIFY(!f.snacks.value(0).first.isEmpty());
        QCOMPARE(f.snacks.value(0).second, QVariant(-1));
    }

    // There is no row for cancelled and refused together, because a cancelled block sends nothing
    // that the site could refuse.
    void blockAsksFirstAndRollsBack_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("siteRefuses");
        QTest::newRow("confirmed") << true << false;
        QTest::newRow("cancelled") << false << false;
        QTest::newRow("refused") << true << true;
    }
    void blockAsksFirstAndRollsBack()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, siteRefuses);
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        // The two members follow each other, so a successful block has something to clear in both
        // directions and a refused one has something to restore in both.
        f.world.community.follows.insert({2, 3});
        f.world.community.follows.insert({3, 2});
        f.dialogAnswer = confirm;
        if (siteRefuses)
            f.site.route("POST", PublicProfileFixture::api(u"/block/3"),
                         ScriptedResponse::error(403, "rest_forbidden", "Blocking is not allowed"));
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        QCOMPARE(profile->relationship()->followsMe(), QVariant(true));
        profile->relationship()->toggleBlock();
        QTRY_COMPARE(f.dialogs, 1);
        if (!confirm) {
            // That nothing is sent can only be checked after giving a stray request time to
            // appear. The row then returns, since the checks below wait for a snackbar that a
            // cancelled block does not show.
            f.drain(100);
            QCOMPARE(f.requestsStartingWith(u"/block/"), 0);
            QVERIFY(!profile->relationship()->iBlockedThem());
            return;
        }
        // Waits for whichever sign comes first. A refused block may already be rolled back when
        // this looks, so waiting for the blocked flag alone could miss it and time out.
        QTRY_VERIFY(profile->relationship()->iBlockedThem() || !f.snacks.isEmpty());
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(f.requestsTo(u"/block/3").size(), 1);
        QCOMPARE(f.requestsTo(u"/block/3").value(0).method, QByteArray("POST"));
        if (siteRefuses) {
            QVERIFY(!profile->relationship()->iBlockedThem());
            QCOMPARE(profile->relationship()->isFollowing(), QVariant(true));
            QCOMPARE(profile->relationship()->followsMe(), QVariant(true));
            // The flag is held twice, in the relationship and in the user record. A rollback that
            // reset only one of them would leave the page contradicting itself.
            QVERIFY(!profile->user()->iBlockedThem);
            QCOMPARE(f.snacks.value(0), std::pair(s().errorApiForbidden(), QVariant(-1)));
        } else {
            QVERIFY(profile->relationship()->iBlockedThem());
            QVERIFY(profile->user()->iBlockedThem);
            // Blocking ends the follows in both directions on screen, although both were true
            // before. The second value of the snackbar is 1 for success, where the failures in
            // these tests give -1.
            QCOMPARE(profile->relationship()->isFollowing(), QVariant(false));
            QCOMPARE(profile->relationship()->followsMe(), QVariant(false));
            // The block leaves the followers count as it was.
            QCOMPARE(profile->relationship()->followersCount(), QVariant(1));
            QCOMPARE(f.snacks.value(0), std::pair(s().blockSuccessSnackbar(), QVariant(1)));
            QVERIFY(!profile->messageShown());
        }
    }

    // Unlike blocking, unblocking opens no dialog. The flag drops inside toggleBlock(), the
    // snackbar follows once the site has agreed, and the profile is then loaded again, which makes
    // two loads with the one from opening.
    void unblockAsksNothingAndReloads()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        f.world.community.blocks.insert({2, 3});
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        QVERIFY(profile->relationship()->iBlockedThem());
        profile->relationship()->toggleBlock();
        QVERIFY(!profile->relationship()->iBlockedThem());
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(f.snacks.value(0), std::pair(s().unblockSuccessSnackbar(), QVariant(1)));
        QVERIFY(f.settled());
        QCOMPARE(f.dialogs, 0);
        QVERIFY(!f.world.community.blocks.contains({2, 3}));
        QCOMPARE(f.requestsTo(u"/user/public/kinofan").size(), 2);
        QCOMPARE(profile->relationship()->isFollowing(), QVariant(false));
    }

    // F5: the relationship of a member swiped away arrives late; it never lands on the member shown now.
    void lateRelationshipAfterASwipeIsDropped()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        f.world.community.follows.insert({2, 3});
        f.world.community.follows.insert({3, 2});
        const QByteArray following = R"({"success":true,"is_following":true,"follows_me":true})";
        // The scripted answer says true for both directions and comes after 600 ms, while member 1
        // has no follow either way. If it landed on the wrong member, both values would visibly
        // flip.
        f.site.route("GET", PublicProfileFixture::api(u"/is-following/3"),
                     ScriptedResponse::json(200, following).after(600ms));
        PublicUserProfileController *profile = f.open({{u"carouselUsers"_s,
                                                        QVariantList {PublicProfileFixture::member(3, u"kinofan"_s),
                                                                      PublicProfileFixture::member(1, u"cinefilo"_s)}},
                                                       {u"carouselIndex"_s, 0}});
        // The request must already be on its way before the swipe. Swiping earlier would leave no
        // late answer to drop, and the test would pass without testing anything.
        QTRY_COMPARE(f.requestsTo(u"/is-following/3").size(), 1);
        profile->carouselPageChanged(1);
        QVERIFY(f.settled());
        QCOMPARE(profile->shownUserId(), 1);
        QCOMPARE(profile->relationship()->isFollowing(), QVariant(false));
        // 900 ms is longer than the 600 ms delay, so the old answer has had time to arrive before
        // the values are checked a second time.
        f.drain(900);
        QCOMPARE(profile->shownUserId(), 1);
        QCOMPARE(profile->relationship()->isFollowing(), QVariant(false));
        QCOMPARE(profile->relationship()->followsMe(), QVariant(false));
        // The follow button acts on the member shown, with that member's state.
        profile->relationship()->toggleFollow();
        QVERIFY(f.settled());
        // The method exposes the state the button acted on: with the stale true it would have sent
        // DELETE, and an outdated member id would have put 3 in the path.
        QCOMPARE(f.requestsTo(u"/follow/1").value(0).method, QByteArray("POST"));
    }

    // The blocks are added after the page has loaded, so only a new reading of the counters can
    // find them. {2, 1} is the member's own block and raises blockedCount; {3, 2} is aimed at the
    // member and raises blockedByCount.
    void ownBlockCountsAreReread()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        PublicUserProfileController *profile = f.open({{u"username"_s, u"moviegoer"_s}});
        QVERIFY(f.settled());
        QCOMPARE(profile->relationship()->blockedCount(), QVariant(0));
        f.world.community.blocks.insert({2, 1});
        f.world.community.blocks.insert({3, 2});
        awaitTaskOf(profile->runRefreshBlockCounts());
        QCOMPARE(profile->relationship()->blockedCount(), QVariant(1));
        QCOMPARE(profile->relationship()->blockedByCount(), QVariant(1));
        // A counter the answer lacks keeps its value.
        f.site.route(
            "GET", PublicProfileFixture::api(u"/follow-stats/2"),
            ScriptedResponse::json(200, QByteArray(R"({"success":true,"followers_count":4,"following_count":2})")));
        awaitTaskOf(profile->runRefreshBlockCounts());
        // The scripted answer carries a followers count of 4 but no block counters. The 4 is taken
        // over, while blockedCount stays 1 instead of falling to 0.
        QCOMPARE(profile->relationship()->followersCount(), QVariant(4));
        QCOMPARE(profile->relationship()->blockedCount(), QVariant(1));
    }

    // The current member is copied, given a new display name and put back. The header is read
    // straight after the sync, without waiting for any answer, so the text has to come from the
    // shared state.
    void syncTakesTheCurrentMember()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        PublicUserProfileController *profile = f.open({{u"username"_s, u"moviegoer"_s}});
        QVERIFY(f.settled());
        ReelmondeUser changed = f.state->currentUser();
        changed.displayName = u"Movie Goer II"_s;
        f.state->setCurrentUser(changed);
        profile->syncOwnProfileFromGlobal();
        QCOMPARE(profile->header().value(u"displayName"_s).toString(), u"Movie Goer II"_s);
        // Another member's profile is left alone.
        PublicUserProfileController *other = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        other->syncOwnProfileFromGlobal();
        QCOMPARE(other->shownUserId(), 3);
    }

    void descriptionIsSanitised()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        const QVariantList blocks = profile->descriptionBlocks();
        QVERIFY(!blocks.isEmpty());
        // The blocks are joined before searching, so the checks do not depend on how the
        // description is divided into blocks.
        QString html;
        for (const QVariant &block : blocks)
            html += block.toMap().value(u"html"_s).toString();
        QVERIFY(html.contains(u"<b>Berlin</b>"_s));
        QVERIFY(!html.contains(u"<img"_s, Qt::CaseInsensitive));
        // Removing the image tag is not enough: its address must not survive as text or in another
        // attribute either. The request check at the end shows that nothing was fetched while the
        // text was being prepared.
        QVERIFY(!html.contains(u"tracker"_s));
        QVERIFY(!html.contains(u"javascript"_s, Qt::CaseInsensitive));
        QVERIFY(!html.contains(u"file:"_s, Qt::CaseInsensitive));
        QVERIFY(html.contains(u"href=\"https://example.org/kino\""_s));
        // The line break of the site's text is kept.
        QVERIFY(html.contains(u"<br/>"_s));
        QCOMPARE(f.site.requestsTo(u"/sample-media/tracker.png"_s).size(), 0);
    }

    // An empty second column means that the link must open nothing. Here http, https and mailto
    // pass, while the other schemes and the bare placeholder are dropped without a message.
    void onlySafeLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https") << u"https://example.org/kino"_s << u"https://example.org/kino"_s;
        QTest::newRow("http") << u"http://example.org/a"_s << u"http://example.org/a"_s;
        QTest::newRow("mail") << u"mailto:kino@example.org"_s << u"mailto:kino@example.org"_s;
        QTest::newRow("script") << u"javascript:alert(1)"_s << QString();
        QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
        QTest::newRow("placeholder") << u"#"_s << QString();
        QTest::newRow("custom scheme") << u"ms-msdt:/id"_s << QString();
    }
    void onlySafeLinksOpen()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        PublicProfileFixture f;
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        // The link is passed on right after open(), with no sign-in and without waiting for the
        // load.
        profile->openDescriptionLink(link);
        f.drain(50);
        // Comparing the whole list also catches a link that is opened twice.
        QCOMPARE(f.opener.openedUrls(), opened.isEmpty() ? QList<QUrl>() : QList<QUrl> {QUrl(opened)});
    }

    void websiteOpensOnlyAsAWebAddress_data()
    {
        QTest::addColumn<QString>("website");
        QTest::addColumn<QString>("url");
        QTest::newRow("https") << u"https://kinofan.example.org/blog"_s << u"https://kinofan.example.org/blog"_s;
        // The blanks around the address are trimmed before it is judged. A value of blanks only,
        // as in the last row, becomes empty and opens nothing.
        QTest::newRow("http") << u" http://example.org "_s << u"http://example.org"_s;
        QTest::newRow("bare host") << u"moviegoer.example.org"_s << u"https://moviegoer.example.org"_s;
        QTest::newRow("bare host and port") << u"example.org:8080/x"_s << u"https://example.org:8080/x"_s;
        QTest::newRow("file") << u"file:///C:/Windows/System32/calc.exe"_s << QString();
        QTest::newRow("script") << u"javascript:alert(1)"_s << QString();
        QTest::newRow("custom scheme") << u"search-ms:query=x"_s << QString();
        QTest::newRow("blank") << u"  "_s << QString();
    }
    void websiteOpensOnlyAsAWebAddress()
    {
        QFETCH(QString, website);
        QFETCH(QString, url);
        // The static function is checked on its own first, then the same value goes through a
        // loaded member and openWebsite(). This shows that the page opens the checked address and
        // not the raw text of the record.
        QCOMPARE(PublicUserProfileController::websiteUrl(website), url.isEmpty() ? QUrl() : QUrl(url));
        PublicProfileFixture f;
        f.sampleMember(3).website = website;
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        profile->openWebsite();
        f.drain(50);
        QCOMPARE(f.opener.openedUrls(), url.isEmpty() ? QList<QUrl>() : QList<QUrl> {QUrl(url)});
    }

    void datesInTheMembersFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("shown");
        // Half an hour before midnight is chosen because a shift of a single hour would move the
        // date: converted to a zone one hour ahead, it would read 06/03/2024.
        QTest::newRow("site time, no zone conversion")
            << u"2024-03-05 23:30:00"_s << u"dd/MM/yyyy"_s << u"05/03/2024"_s;
        QTest::newRow("other pattern") << u"2024-03-05 10:00:00"_s << u"yyyy-MM-dd"_s << u"2024-03-05"_s;
        QTest::newRow("a date alone") << u"1988-04-12"_s << u"MM/dd/yyyy"_s << u"04/12/1988"_s;
        // Without a usable pattern the text comes back exactly as given, time included. The next
        // row does the same for text that is not a date, so the reader sees the site's words
        // rather than a blank.
        QTest::newRow("blank pattern") << u"2024-03-05 10:00:00"_s << u"  "_s << u"2024-03-05 10:00:00"_s;
        QTest::newRow("no date") << u"yesterday"_s << u"dd/MM/yyyy"_s << u"yesterday"_s;
    }
    void datesInTheMembersFormat()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, shown);
        QCOMPARE(PublicUserProfileController::formatDateForUser(text, pattern), shown);
    }

    void headerTexts()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        const QVariantMap header = profile->header();
        QCOMPARE(header.value(u"username"_s).toString(), u"kinofan"_s);
        QCOMPARE(header.value(u"flag"_s).toString(), u"🇩🇪"_s);
        QCOMPARE(header.value(u"countryName"_s).toString(), u"Germany"_s);
        // Only the label is compared here; the date after it depends on the sample record and the
        // member's format.
        QVERIFY(header.value(u"registered"_s).toString().startsWith(u"Registered: "_s));
        QVERIFY(!header.value(u"coverUrl"_s).toString().isEmpty());
        // An unknown code is trimmed and put in capitals for the tooltip, so it still says
        // something. It gets no flag, although any two letters could be turned into flag symbols.
        QCOMPARE(PublicUserProfileController::countryTooltip(u" zz "_s), u"ZZ"_s);
        QCOMPARE(PublicUserProfileController::countryFlag(u"zz"_s), QString());
        QCOMPARE(PublicUserProfileController::countryFlag(u" "_s), QString());
    }

    // The four ways a request goes wrong.
    void failedLoadKeepsTheKnownMember()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        // The failing route stays in force for both pages below, so the only difference between
        // them is the member handed in. With nobody to show, a server error ends in NotFound just
        // like an unknown name.
        f.site.route("GET", PublicProfileFixture::api(u"/user/public/kinofan"),
                     ScriptedResponse::error(500, "db_error", "Database down"));
        PublicUserProfileController *notFound = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        QCOMPARE(notFound->pageState(), PageState::NotFound);
        ReelmondeUser known;
        known.id = 3;
        known.username = u"kinofan"_s;
        known.displayName = u"Kino Fan"_s;
        PublicUserProfileController *kept
            = f.open({{u"username"_s, u"kinofan"_s}, {u"initialUser"_s, QVariant::fromValue(known)}});
        QVERIFY(f.settled());
        QCOMPARE(kept->pageState(), PageState::Profile);
        QCOMPARE(kept->header().value(u"displayName"_s).toString(), u"Kino Fan"_s);
        // The relationship is still asked for the member held.
        QVERIFY(f.requestsTo(u"/is-following/3").size() >= 1);
    }

    // Here the profile answer itself is late, not the relationship. Without a carouselIndex the
    // page starts at the first entry, member 3, whose answer is held back for 500 ms while the
    // page moves on to member 1.
    void staleLoadIsDropped()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        f.site.route(
            "GET", PublicProfileFixture::api(u"/user/public-id/3"),
            ScriptedResponse::json(
                200, QByteArray(R"({"success":true,"user":{"id":3,"username":"kinofan","display_name":"Old"}})"))
                .after(500ms));
        PublicUserProfileController *profile
            = f.open({{u"carouselUsers"_s,
                       QVariantList {PublicProfileFixture::member(3, u"kinofan"_s),
                                     PublicProfileFixture::member(1, u"cinefilo"_s)}}});
        QTRY_COMPARE(f.requestsTo(u"/user/public-id/3").size(), 1);
        profile->carouselPageChanged(1);
        QVERIFY(f.settled());
        f.drain(800);
        QCOMPARE(profile->shownUserId(), 1);
        QCOMPARE(profile->header().value(u"username"_s).toString(), u"cinefilo"_s);
        // The relationship is asked only after a load is accepted. A single request for member 3
        // would mean that the dropped answer had still set off the next step.
        QCOMPARE(f.requestsStartingWith(u"/is-following/3"), 0);
    }

    void deletedMidRequestIsSilent()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        f.site.route("GET", PublicProfileFixture::api(u"/user/public/kinofan"),
                     ScriptedResponse::json(200, QByteArray(R"({"success":true,"user":{"id":3,"username":"kinofan"}})"))
                         .after(200ms));
        f.site.route("POST", PublicProfileFixture::api(u"/follow/3"), ScriptedResponse::hang());
        f.open({{u"username"_s, u"kinofan"_s}});
        QTRY_COMPARE(f.requestsTo(u"/user/public/kinofan").size(), 1);
        // The controller is destroyed while its load is still open. The 400 ms wait outlasts the
        // 200 ms delay, so the answer arrives when there is nobody left to receive it, and a
        // continuation that touched the deleted object would show up here.
        f.controller.reset();
        f.drain(400);
        // And while a follow is on its way.
        f.site.route(
            "GET", PublicProfileFixture::api(u"/user/public/kinofan"),
            ScriptedResponse::json(200, QByteArray(R"({"success":true,"user":{"id":3,"username":"kinofan"}})")));
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}});
        QVERIFY(f.settled());
        profile->relationship()->toggleFollow();
        // The follow request must have left before the controller goes away, so that the deletion
        // falls in the middle of the call. The route hangs, so no answer can end the follow first.
        QTRY_COMPARE(f.requestsTo(u"/follow/3").size(), 1);
        f.controller.reset();
        f.drain(100);
        QVERIFY(f.snacks.isEmpty());
    }

    void unansweredRequestsTimeOut()
    {
        PublicProfileFixture f;
        QVERIFY(f.signIn(u"moviegoer"_s));
        f.site.route("GET", PublicProfileFixture::api(u"/user/public/kinofan"), ScriptedResponse::hang());
        // The false keeps open() from starting the load. The short timeout has to be set before
        // start(), otherwise the first request would run with the default one.
        PublicUserProfileController *profile = f.open({{u"username"_s, u"kinofan"_s}}, false);
        profile->setRequestTimeout(200ms);
        profile->start();
        QVERIFY(f.settled());
        QCOMPARE(profile->pageState(), PageState::NotFound);

        // A hanging relationship ends as a failed one; a hanging follow rolls back.
        f.site.route(
            "GET", PublicProfileFixture::api(u"/user/public/kinofan"),
            ScriptedResponse::json(200, QByteArray(R"({"success":true,"user":{"id":3,"username":"kinofan"}})")));
        f.site.route("GET", PublicProfileFixture::api(u"/is-following/3"), ScriptedResponse::hang());
        f.site.route("POST", PublicProfileFixture::api(u"/follow/3"), ScriptedResponse::hang());
        // A newly opened controller does not take over the 200 ms, so the timeout is set again
        // before this start.
        profile = f.open({{u"username"_s, u"kinofan"_s}}, false);
        profile->setRequestTimeout(200ms);
        profile->start();
        QVERIFY(f.settled());
        // A timed-out follow state stays null, unknown, instead of turning into false. The
        // followers count comes from a separate request that was answered, so it is a real 0.
        QCOMPARE(profile->relationship()->isFollowing(), QVariant::fromValue(nullptr));
        QCOMPARE(profile->relationship()->followersCount(), QVariant(0));
        f.site.route(
            "GET", PublicProfileFixture::api(u"/is-following/3"),
            ScriptedResponse::json(200, QByteArray(R"({"success":true,"is_following":false,"follows_me":false})")));
        // The follow state has to be known before the button is tried, so the route now answers
        // and the profile is reloaded. The follow then shows true at once and falls back to false
        // when its request runs out of time.
        profile->reload();
        QVERIFY(f.settled());
        QCOMPARE(profile->relationship()->isFollowing(), QVariant(false));
        profile->relationship()->toggleFollow();
        QCOMPARE(profile->relationship()->isFollowing(), QVariant(true));
        QVERIFY(f.settled());
        QCOMPARE(profile->relationship()->isFollowing(), QVariant(false));
        QTRY_COMPARE(f.snacks.size(), 1);
        QCOMPARE(f.snacks.value(0).second, QVariant(-1));
    }

private:
    // Runs a nested event loop until the coroutine has finished, so a test can read its effects on
    // the next line. The task is moved because QCoro tasks cannot be copied.
    static void awaitTaskOf(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
};

// The moc include below must stay: a class with Q_OBJECT that is declared in a .cpp file needs its
// generated code in the same file, or its slots are not found and the build fails.
REELMONDE_TEST_CASE(TestPublicProfileController)
#include "test_public_profile_controller.moc"
