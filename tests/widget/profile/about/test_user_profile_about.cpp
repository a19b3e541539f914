/*
 * Checks the About tab of a profile in two parts. The first calls static functions and free rules
 * with hand-made members and badges, and compares the rank card, counter lines, medal sizes and
 * badge texts with worked values. The second drives a UserProfileBadgesState against a site double
 * and follows its loading, failed and badges values through success, failure, a change of member,
 * deletion and a time-out. Such a state asks for its badges once it has a member id and
 * componentComplete has been called, and routes must be in place before that.
 */
#include "model/member/reelmonde_user.h"
#include "model/ticket/reelmonde_badge_progress.h"
#include "support/fail_on_warnings.h"
#include "support/signed_in_member.h"
#include "support/test_case.h"
#include "widget/profile/about/user_profile_about.h"
#include "widget/profile/about/user_profile_about_rules.h"
#include "widget/profile/about/user_profile_badges_state.h"

#include <QJsonDocument>
#include <QtTest>

#include <memory>
#include <numeric>

// Lets a scripted answer be a column of the failures table.
Q_DECLARE_METATYPE(ScriptedResponse)

using namespace Qt::StringLiterals;

namespace {

// Goes through the model's own parser, so the tests see badges as they come from a reply. JSON
// that does not parse becomes an empty object here and gives a badge without data instead of an
// error.
ReelmondeBadgeProgress badgeFrom(const QByteArray &json)
{
    return ReelmondeBadgeProgress::fromJson(QJsonDocument::fromJson(json).object());
}

// Five tiers, the first `unlocked` of them unlocked.
QByteArray tiersJson(int unlocked)
{
    // The position in this list is the tier's level, from 0 for bronce to 4 for diamante.
    const QStringList metals {u"bronce"_s, u"plata"_s, u"oro"_s, u"platino"_s, u"diamante"_s};
    QStringList tiers;
    // With unlocked at 2, levels 0 and 1 are written as unlocked and levels 2, 3 and 4 as locked.
    for (int i = 0; i < metals.size(); ++i)
        tiers.append(u"{\"level\":%1,\"metal\":\"%2\",\"unlocked\":%3}"_s.arg(i)
                         .arg(metals.at(i))
                         .arg(i < unlocked ? u"true"_s : u"false"_s));
    return (u'[' + tiers.join(u',') + u']').toUtf8();
}

// Wraps the member in a QVariant, which is the form the card functions take.
QVariant memberWith(int tickets, const QString &slug)
{
    ReelmondeUser user;
    user.id = 7;
    user.ticketsTotal = tickets;
    user.rankSlug = slug;
    return QVariant::fromValue(user);
}

// A step without the key reads as false, so a misspelt key looks like a flag that is not set.
QList<bool> stepFlags(const QVariantList &steps, const char *key)
{
    QList<bool> flags;
    for (const QVariant &step : steps)
        flags.append(step.toMap().value(QString::fromLatin1(key)).toBool());
    return flags;
}

QList<double> stepOpacities(const QVariantList &steps)
{
    QList<double> opacities;
    for (const QVariant &step : steps)
        opacities.append(step.toMap().value(u"opacity"_s).toDouble());
    return opacities;
}

} // namespace

// The About tab's rank card over the ladder, the medal row arithmetic and the badge texts, and the badges
// asked from the site double once per member.
class TestUserProfileAbout : public QObject
{
    Q_OBJECT

    std::unique_ptr<SignedInMember> _f;

    static QString badgesPath(int member) { return SiteDouble::apiPath(u"/user/%1/badges"_s.arg(member)); }

    // No QML engine creates the state here, so componentComplete is called by hand, after the
    // member id is set. The request is already under way when this returns, unless the id is 0.
    std::unique_ptr<UserProfileBadgesState> badgesFor(int member)
    {
        auto state = std::make_unique<UserProfileBadgesState>();
        state->setUserId(member);
        state->componentComplete();
        return state;
    }

private Q_SLOTS:
    void init()
    {
        // Set up before the member signs in, and for each row of a table again.
        failOnUnexpectedWarnings();
        _f = std::make_unique<SignedInMember>(1);
    }
    void cleanup() { _f.reset(); }

    // Each row holds six ranks and the five connectors between them. The current rank has opacity
    // 1.0, those passed 0.9 and those ahead 0.55.
    void rankCard_data()
    {
        QTest::addColumn<int>("tickets");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QList<bool>>("reached");
        QTest::addColumn<QList<double>>("opacities");
        QTest::addColumn<QList<double>>("connectors");
        QTest::addColumn<QString>("progressText");
        QTest::addColumn<QString>("toNextText");
        QTest::addColumn<bool>("maxReached");
        QTest::newRow("no tickets") << 0 << QString() << u"novato"_s
                                    << QList<bool> {true, false, false, false, false, false}
                                    << QList<double> {1.0, 0.55, 0.55, 0.55, 0.55, 0.55}
                                    << QList<double> {0.0, 0.0, 0.0, 0.0, 0.0} << u"0 / 500"_s
                                    << u"Faltan 500 tickets para Fan"_s << false;
        // The fill is the share of the way between two thresholds: from 2000 to 5000, 4999 tickets
        // give 2999 / 3000. One ticket is missing, and the text keeps its plural.
        QTest::newRow("just below a threshold")
            << 4999 << QString() << u"profesional"_s << QList<bool> {true, true, true, false, false, false}
            << QList<double> {0.9, 0.9, 1.0, 0.55, 0.55, 0.55} << QList<double> {1.0, 1.0, 2999.0 / 3000.0, 0.0, 0.0}
            << u"4999 / 5000"_s << u"Faltan 1 tickets para Master"_s << false;
        // A known slug, trimmed and in any case, wins over the tickets. Rank maestro starts at
        // 5000, so 3000 tickets would give a fill of -0.4, which is held at 0. The missing tickets
        // are still counted from the real number: 10000 - 3000 = 7000.
        QTest::newRow("a slug that disagrees with the tickets")
            << 3000 << u" Maestro "_s << u"maestro"_s << QList<bool> {true, true, true, true, false, false}
            << QList<double> {0.9, 0.9, 0.9, 1.0, 0.55, 0.55} << QList<double> {1.0, 1.0, 1.0, 0.0, 0.0}
            << u"3000 / 10000"_s << u"Faltan 7000 tickets para Legend"_s << false;
        // An unknown slug is ignored and the tickets decide: 600 lies between 500 and 2000, so the
        // fill is 100 / 1500.
        QTest::newRow("an unknown slug counts the tickets")
            << 600 << u"emperador"_s << u"aficionado"_s << QList<bool> {true, true, false, false, false, false}
            << QList<double> {0.9, 1.0, 0.55, 0.55, 0.55, 0.55} << QList<double> {1.0, 100.0 / 1500.0, 0.0, 0.0, 0.0}
            << u"600 / 2000"_s << u"Faltan 1400 tickets para Professional"_s << false;
        // There is no next rank, so both texts are empty and all connectors are full.
        QTest::newRow("the top rank") << 25000 << QString() << u"titan"_s
                                      << QList<bool> {true, true, true, true, true, true}
                                      << QList<double> {0.9, 0.9, 0.9, 0.9, 0.9, 1.0}
                                      << QList<double> {1.0, 1.0, 1.0, 1.0, 1.0} << QString() << QString() << true;
    }
    void rankCard()
    {
        QFETCH(int, tickets);
        QFETCH(QString, slug);
        QFETCH(QString, current);
        QFETCH(QList<bool>, reached);
        QFETCH(QList<double>, opacities);
        QFETCH(QList<double>, connectors);
        QFETCH(QString, progressText);
        QFETCH(QString, toNextText);
        QFETCH(bool, maxReached);
        const QVariantMap card = UserProfileAbout::rankCard(memberWith(tickets, slug));
        QCOMPARE(card.value(u"slug"_s).toString(), current);
        const QVariantList steps = card.value(u"steps"_s).toList();
        QCOMPARE(steps.size(), 6);
        QCOMPARE(stepFlags(steps, "reached"), reached);
        QCOMPARE(stepOpacities(steps), opacities);
        // Exactly one step may be current, and the position of the card must point at that same
        // step.
        QCOMPARE(stepFlags(steps, "current").count(true), 1);
        QCOMPARE(steps.at(card.value(u"position"_s).toInt()).toMap().value(u"slug"_s).toString(), current);
        QList<double> fills;
        for (const QVariant &fill : card.value(u"connectors"_s).toList())
            fills.append(fill.toDouble());
        QCOMPARE(fills.size(), connectors.size());
        // Fills are results of divisions, so they are compared with a small tolerance.
        for (qsizetype i = 0; i < fills.size(); ++i)
            QVERIFY2(qAbs(fills.at(i) - connectors.at(i)) < 1e-9, qPrintable(u"connector %1"_s.arg(i)));
        QCOMPARE(card.value(u"progressText"_s).toString(), progressText);
        QCOMPARE(card.value(u"toNextText"_s).toString(), toNextText);
        QCOMPARE(card.value(u"maxReached"_s).toBool(), maxReached);
    }

    void rankRailThresholds()
    {
        QList<int> thresholds;
        // Position -1 stands before the first rank, so no step is reached or current and just the
        // ladder itself is checked.
        for (const ProfileRankRailStep &step : profileRankRailSteps(-1)) {
            thresholds.append(step.threshold);
            QVERIFY(!step.reached && !step.current);
        }
        // The rankCard rows are worked out from these thresholds, so a change to the ladder
        // changes their texts and fills as well.
        QCOMPARE(thresholds, (QList<int> {0, 500, 2000, 5000, 10000, 20000}));
        // The connector towards the next rank never over- or underfills.
        QCOMPARE(profileRankConnectorFill(2, 2, 1.7), 1.0);
        // A negative share occurs when the slug puts a member above what the tickets give, as in
        // the maestro row of rankCard.
        QCOMPARE(profileRankConnectorFill(2, 2, -0.4), 0.0);
    }

    void counterLines()
    {
        // Each counter has a value of its own, so two swapped fields or lines would show up in the
        // joined texts.
        ReelmondeUser user;
        user.ticketsTotal = 12000;
        user.ticketsCurrent = 120;
        user.watchCount = 3;
        user.libraryRatingCount = 4;
        user.commentCount = 5;
        user.likesReceived = 6;
        user.dislikesReceived = 7;
        user.likesGiven = 8;
        user.dislikesGiven = 9;
        QStringList shown;
        for (const QVariant &line : UserProfileAbout::counterLines(QVariant::fromValue(user)))
            shown.append(line.toMap().value(u"name"_s).toString() + u'=' + line.toMap().value(u"value"_s).toString());
        QCOMPARE(shown,
                 (QStringList {u"Lifetime tickets=12000"_s, u"Current tickets=120"_s, u"Watched=3"_s, u"Ratings=4"_s,
                               u"Reviews=5"_s, u"Likes received=6"_s, u"Dislikes received=7"_s, u"Likes given=8"_s,
                               u"Dislikes given=9"_s}));
    }

    void medalWidths_data()
    {
        QTest::addColumn<int>("tiers");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<double>>("widths");
        // 5 tiers in 416: 400 of medals; at a level the unit is 400 / 5.85.
        const double unit = 400.0 / 5.85;
        // The four gaps take 16 of the 416, 4 each. Without a level, the remaining 400 are split
        // into five shares of 80.
        QTest::newRow("no level: equal shares") << 5 << -1 << 416.0 << QList<double> {80, 80, 80, 80, 80};
        // The medal of the current level counts as 1.85 units and the other four as one each,
        // which gives 5.85 units. One unit is about 68.4 and the large medal about 126.5, together
        // 400 again.
        QTest::newRow("a middle level is enlarged")
            << 5 << 2 << 416.0 << QList<double> {unit, unit, 1.85 * unit, unit, unit};
        QTest::newRow("the top level is enlarged")
            << 5 << 4 << 416.0 << QList<double> {unit, unit, unit, unit, 1.85 * unit};
        // The width is still divided by 5.85 although no medal takes the larger share, so five
        // units fill about 342 of the 400.
        QTest::newRow("a level past the tiers enlarges none and leaves room")
            << 5 << 7 << 416.0 << QList<double> {unit, unit, unit, unit, unit};
        // Two gaps of 4 already need 8, more than the 6 there are. The medals go to 0 instead of a
        // negative width.
        QTest::newRow("narrower than the gaps") << 3 << 0 << 6.0 << QList<double> {0, 0, 0};
        QTest::newRow("no tiers") << 0 << 1 << 300.0 << QList<double> {};
    }
    void medalWidths()
    {
        QFETCH(int, tiers);
        QFETCH(int, level);
        QFETCH(double, width);
        QFETCH(QList<double>, widths);
        const ReelmondeBadgeProgress badge
            = badgeFrom(u"{\"category\":\"valorador\",\"level\":%1,\"tiers\":%2}"_s.arg(level)
                            .arg(QString::fromUtf8(tiersJson(5)))
                            .toUtf8());
        // The badge is always parsed with five tiers and then cut to the number the row asks for,
        // which can be none.
        const QList<ReelmondeBadgeTier> row = badge.tiers.mid(0, tiers);
        const QList<double> got = profileBadgeMedalWidths(row, level, width);
        QCOMPARE(got.size(), widths.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            QVERIFY2(qAbs(got.at(i) - widths.at(i)) < 1e-9, qPrintable(u"medal %1: %2"_s.arg(i).arg(got.at(i))));
        if (level >= 0 && level < tiers) {
            // With one tier current the medals and the gaps fill the row exactly.
            const double filled = std::accumulate(got.cbegin(), got.cend(), 0.0) + (tiers - 1) * profileBadgeMedalGap;
            // When the gaps alone are wider than the row, as with 8 against 6, the sum is the
            // width of the gaps, hence the larger of the two.
            QVERIFY(qAbs(filled - std::max(width, (tiers - 1) * profileBadgeMedalGap)) < 1e-9);
        }
    }

    void medalOpacities()
    {
        // Level 1 with two tiers unlocked covers the three cases: level 0 is unlocked but passed
        // at 0.88, level 1 is current at 1.0, and the rest are locked at 0.45.
        const ReelmondeBadgeProgress badge
            = badgeFrom(u"{\"level\":1,\"tiers\":%1}"_s.arg(QString::fromUtf8(tiersJson(2))).toUtf8());
        QList<double> opacities;
        for (const ReelmondeBadgeTier &tier : badge.tiers)
            opacities.append(profileBadgeMedalOpacity(tier, badge.level));
        QCOMPARE(opacities, (QList<double> {0.88, 1.0, 0.45, 0.45, 0.45}));
    }

    void badgeTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("nextMetal");
        QTest::addColumn<bool>("maxed");
        QTest::addColumn<QString>("progressText");
        QTest::addColumn<QString>("toNextText");
        // No tier is unlocked in this list, so the next metal has to come from the badge's level
        // and not from the unlocked flags.
        const QByteArray tiers = tiersJson(0);
        // Level -1 means no tier yet, so the next one is level 0, Bronce, and 5 - 2 = 3 are
        // missing.
        QTest::newRow("no level")
            << R"({"category":"comentador","count":2,"level":-1,"next_min":5,"progress":0.4,"tiers":)" + tiers + '}'
            << u"Bronce"_s << false << u"2 / 5"_s << u"Faltan 3 para Bronce"_s;
        // The tier after level 2 is level 3, Platino, with 250 - 160 = 90 to go.
        QTest::newRow("a middle level")
            << R"({"category":"valorador","count":160,"level":2,"next_min":250,"progress":0.4,"tiers":)" + tiers + '}'
            << u"Platino"_s << false << u"160 / 250"_s << u"Faltan 90 para Platino"_s;
        // Level 4 is the last tier, so there is no metal to name and no text about what is
        // missing. A threshold was sent, though, so the badge is not maxed and still shows its
        // count against it.
        QTest::newRow("level 4 with a next threshold")
            << R"({"category":"espectador","count":640,"level":4,"next_min":1000,"progress":0.64,"tiers":)" + tiers
                + '}'
            << QString() << false << u"640 / 1000"_s << QString();
        // Here next_min is null, and the badge counts as maxed: both texts are empty.
        QTest::newRow("the top level")
            << R"({"category":"coleccionista","count":900,"level":4,"next_min":null,"progress":1,"tiers":)" + tiers
                + '}'
            << QString() << true << QString() << QString();
        // A level of -3 is not treated like -1, so Bronce is not named as the next metal, while
        // the progress text stays.
        QTest::newRow("a level below -1")
            << R"({"category":"aportador","count":1,"level":-3,"next_min":5,"tiers":)" + tiers + '}' << QString()
            << false << u"1 / 5"_s << QString();
        // The next level would be 1, but the list ends at 0. Without a metal to name, the text
        // about what is missing is left empty.
        QTest::newRow("the next tier is not sent") << QByteArray(
            R"({"category":"aportador","count":1,"level":0,"next_min":5,"tiers":[{"level":0,"metal":"bronce","unlocked":true}]})")
                                                   << QString() << false << u"1 / 5"_s << QString();
        // The count is already past the threshold. The next metal is still known, but a text would
        // have to speak of -2 missing, so it stays empty.
        QTest::newRow("nothing missing") << R"({"category":"aportador","count":7,"level":0,"next_min":5,"tiers":)"
                + tiers + '}' << u"Plata"_s
                                         << false << u"7 / 5"_s << QString();
    }
    void badgeTexts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, nextMetal);
        QFETCH(bool, maxed);
        QFETCH(QString, progressText);
        QFETCH(QString, toNextText);
        const ReelmondeBadgeProgress badge = badgeFrom(json);
        QCOMPARE(profileBadgeNextMetalName(badge), nextMetal);
        const QVariantMap card = UserProfileAbout::badgeCard(QVariant::fromValue(badge), 400);
        QCOMPARE(card.value(u"maxed"_s).toBool(), maxed);
        QCOMPARE(card.value(u"progressText"_s).toString(), progressText);
        QCOMPARE(card.value(u"toNextText"_s).toString(), toNextText);
        QCOMPARE(card.value(u"countText"_s).toString(), QString::number(badge.count));
        // There is one medal for each tier that was sent, whether it is unlocked or not.
        QCOMPARE(card.value(u"medals"_s).toList().size(), badge.tiers.size());
    }

    void layoutThreshold()
    {
        // The limit is inclusive: 800 is the first width with the two parts side by side.
        QVERIFY(!UserProfileAbout::sideBySide(799));
        QVERIFY(UserProfileAbout::sideBySide(800));
    }

    // The badges are asked once per member: the same id again asks nothing, another id asks again.
    void badgesAskedOncePerMember()
    {
        _f->site.route("GET", badgesPath(4), ScriptedResponse::json(200, R"({"success":true,"badges":[]})"));
        _f->site.route(
            "GET", badgesPath(5),
            ScriptedResponse::json(200, R"({"success":true,"badges":[{"category":"visitante","level":0}]})"));
        std::unique_ptr<UserProfileBadgesState> state = badgesFor(4);
        QTRY_VERIFY(!state->loading());
        QVERIFY(!state->failed());
        QCOMPARE(state->badges().size(), 0);
        state->setUserId(4);
        // Leaves time for an unwanted second request to reach the site before the requests are
        // counted.
        letTimePass(50);
        QCOMPARE(_f->site.requestsTo(badgesPath(4)).size(), 1);
        state->setUserId(5);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->badges().size(), 1);
        QCOMPARE(_f->site.requestsTo(badgesPath(5)).size(), 1);
        // Turning to member 5 must not ask for member 4 again.
        QCOMPARE(_f->site.requestsTo(badgesPath(4)).size(), 1);
    }

    // Any failure shows the section's own text, never the site's; a member id of 0 asks nothing.
    void badgesFailures_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::newRow("server error") << 4
                                      << ScriptedResponse::error(500, "boom", "The badges service is down: call Pedro");
        QTest::newRow("refused") << 4 << ScriptedResponse::error(403, "blocked", "This member has blocked you.");
        QTest::newRow("not successful") << 4 << ScriptedResponse::json(200, R"({"success":false,"message":"no"})");
        // Qt sends a request once more after a reset.
        QTest::newRow("unreachable") << 4 << ScriptedResponse::reset();
        // The answer set up here is a good one, so the failure in this row can come from the id
        // alone.
        QTest::newRow("no member") << 0 << ScriptedResponse::json(200, R"({"success":true,"badges":[]})");
    }
    void badgesFailures()
    {
        QFETCH(int, member);
        QFETCH(ScriptedResponse, answer);
        _f->site.route("GET", badgesPath(member), answer);
        const bool unanswered = answer.behaviour == ScriptedResponse::Behaviour::Reset;
        // Announces the expected warning before the state is made. QTest also fails the row if the
        // message does not come.
        if (unanswered)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"badges failed without an answer"_s));
        std::unique_ptr<UserProfileBadgesState> state = badgesFor(member);
        QTRY_VERIFY(!state->loading());
        QVERIFY(state->failed());
        QCOMPARE(state->badges().size(), 0);
        // The same text is expected whatever the site said, so the messages of the rows above must
        // not show through.
        QCOMPARE(state->failureText(), u"No se pudieron cargar las insignias"_s);
        if (member <= 0)
            QCOMPARE(_f->site.requestsTo(badgesPath(member)).size(), 0);
        else
            QVERIFY(!_f->site.requestsTo(badgesPath(member)).isEmpty());
    }

    // An answer for the member shown before lands after the new member's: it is dropped.
    void badgesStaleAnswerDropped()
    {
        // The late answer has two badges and the new member's has one, so the size already tells
        // which one is held.
        ScriptedResponse late = ScriptedResponse::json(
            200,
            R"({"success":true,"badges":[{"category":"visitante","level":0},{"category":"valorador","level":1}]})");
        late.delay = std::chrono::milliseconds(300);
        _f->site.route("GET", badgesPath(4), late);
        _f->site.route(
            "GET", badgesPath(5),
            ScriptedResponse::json(200, R"({"success":true,"badges":[{"category":"aportador","level":0}]})"));
        std::unique_ptr<UserProfileBadgesState> state = badgesFor(4);
        // The first request must have reached the site before the member changes, or there would
        // be no stale answer to drop.
        QVERIFY(_f->site.waitForRequests(1));
        state->setUserId(5);
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->badges().size(), 1);
        // Waits past the 300 ms delay, so the old answer has had time to arrive before the badges
        // are checked again.
        letTimePass(500);
        QCOMPARE(state->badges().size(), 1);
        QCOMPARE(state->badges().constFirst().value<ReelmondeBadgeProgress>().category, u"aportador"_s);
    }

    void badgesStateDeletedMidRequest()
    {
        ScriptedResponse slow = ScriptedResponse::json(200, R"({"success":true,"badges":[]})");
        slow.delay = std::chrono::milliseconds(200);
        _f->site.route("GET", badgesPath(4), slow);
        // The state is deleted while the site holds its answer back for 200 ms, and the wait of
        // 400 ms lets that answer arrive. There is nothing left to compare: the test is about
        // getting through this without a crash.
        std::unique_ptr<UserProfileBadgesState> state = badgesFor(4);
        QVERIFY(_f->site.waitForRequests(1));
        state.reset();
        letTimePass(400);
    }

    void badgesTimeOut()
    {
        // This route does not answer, so the state's own time-out is what ends the loading.
        _f->site.route("GET", badgesPath(4), ScriptedResponse::hang());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"badges failed without an answer"_s));
        auto state = std::make_unique<UserProfileBadgesState>();
        // The time-out is set before componentComplete starts the request, which is why badgesFor
        // is not used here.
        state->setRequestTimeout(std::chrono::milliseconds(100));
        state->setUserId(4);
        state->componentComplete();
        // Loading is true as soon as componentComplete returns, without a turn of the event loop.
        QVERIFY(state->loading());
        QTRY_VERIFY(!state->loading());
        QVERIFY(state->failed());
    }
};

REELMONDE_TEST_CASE(TestUserProfileAbout)
#include "test_user_profile_about.moc"
