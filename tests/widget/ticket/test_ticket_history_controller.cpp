/*
 * Checks the ticket history's row model and its controller by comparing computed texts, recorded
 * requests and resulting state. Slots with a _data twin run once per table row and read their
 * columns by name. Model checks feed entries straight into the model, while controller checks go
 * through a TicketHistoryFixture: give the log path a scripted answer, open a controller, start
 * it, then wait for settled() before reading state. Each scripted answer has to be in place before
 * the call that sends the request. Where nothing may be sent, the check waits a short while and
 * then counts the recorded loads.
 */
#include "support/test_case.h"
#include "ticket_history_fixture.h"

#include "model/library/library_entry.h"
#include "support/fail_on_warnings.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
// ScriptedResponse is a column type in serverError_data, so it has to be known to QVariant. The
// macro belongs at global scope, outside the anonymous namespace and ahead of the first use as a
// column.
Q_DECLARE_METATYPE(ScriptedResponse)

using Members = QList<std::pair<int, QString>>;

namespace {

// Text that is not valid JSON gives a null document, and its object() is empty. A typo in a test
// row therefore yields an entry built from no fields instead of a parse error here.
MycredTicketLogEntry entryOf(const QByteArray &json)
{
    return MycredTicketLogEntry::fromJson(QJsonDocument::fromJson(json).object());
}

// Finds the role number by searching roleNames() for the name. An unknown name gives 0, which is
// Qt::DisplayRole, so a misspelled role shows up as a wrong value and not as a failed lookup.
QVariant roleOf(const MycredTicketHistoryEntriesModel &model, int row, const QByteArray &role)
{
    return model.data(model.index(row), int(model.roleNames().key(role)));
}

} // namespace

// The ticket history's cards and controller: what each card computes, the rank gate, the query of each
// filter, the member search, paging, and the four ways a load goes wrong, against a scripted site.
class TestTicketHistoryController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each slot and again before each data row, so the warning check
    // is set up anew every time.
    void init() { failOnUnexpectedWarnings(); }

    // Each row pairs one log record with the roles it is about, keyed by role name. Roles left out
    // of the map are not compared, so a row can stay limited to one rule.
    void cards_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QVariantMap>("expected");
        // The name arrives as " Ana " and is shown as "Ana", so surrounding spaces are trimmed.
        // The minus sign stays in the text as well as setting amountNegative.
        QTest::newRow("spent") << QByteArray(R"({"creds": -20, "user_display_name": " Ana "})")
                               << QVariantMap {{u"amountText"_s, u"-20"_s},
                                               {u"amountNegative"_s, true},
                                               {u"memberLine"_s, u"Ana"_s}};
        // Negative means strictly below zero. With no display name, the login becomes the member
        // line.
        QTest::newRow("zero is not negative")
            << QByteArray(R"({"creds": 0, "user_login": "ana"})")
            << QVariantMap {{u"amountText"_s, u"0"_s}, {u"amountNegative"_s, false}, {u"memberLine"_s, u"ana"_s}};
        QTest::newRow("fraction") << QByteArray(R"({"creds": 2.5})")
                                  << QVariantMap {{u"amountText"_s, u"2.5"_s}, {u"amountNegative"_s, false}};
        // Without any name the line falls back to the id. Id 0 is still printed but cannot be
        // tapped, while id 4 in the next row can.
        QTest::newRow("nameless member id 0")
            << QByteArray(R"({"user_id": 0})")
            << QVariantMap {{u"memberLine"_s, u"ID 0"_s}, {u"memberTappable"_s, false}};
        QTest::newRow("member with id") << QByteArray(R"({"user_id": 4})")
                                        << QVariantMap {{u"memberLine"_s, u"ID 4"_s}, {u"memberTappable"_s, true}};
        // The transfer has its own line and leaves primaryDetail empty, so the two are independent
        // parts of a card.
        QTest::newRow("sent transfer") << QByteArray(
            R"({"ref":"transfer","transfer":{"direction":"sent","counterparty_user_id":3,
                             "counterparty_display_name":"Kino Fan"}})")
                                       << QVariantMap {{u"transferLine"_s, u"to Kino Fan"_s},
                                                       {u"transferUserId"_s, 3},
                                                       {u"primaryDetail"_s, QString()}};
        // There is no ref in this record, so the transfer line depends on the transfer object
        // alone. The login replaces the missing display name, and a missing counterparty id reads
        // as 0.
        QTest::newRow("received transfer by login, no id")
            << QByteArray(R"({"transfer":{"direction":"received","counterparty_login":"kinofan"}})")
            << QVariantMap {{u"transferLine"_s, u"from kinofan"_s}, {u"transferUserId"_s, 0}};
        // The direction is matched with its case: "Sent" is not "sent", and the line stays empty
        // although a name is there.
        QTest::newRow("other direction") << QByteArray(
            R"({"transfer":{"direction":"Sent","counterparty_display_name":"Kino"}})")
                                         << QVariantMap {{u"transferLine"_s, QString()}};
        // Without a name or login the whole line is dropped, so a card never shows a bare "to".
        QTest::newRow("empty counterparty")
            << QByteArray(R"({"transfer":{"direction":"sent"}})") << QVariantMap {{u"transferLine"_s, QString()}};
        // The value is spliced in as raw JSON, so 7.25 arrives as a number and not as a string.
        // The record also carries a link, which gives the card an entry to fall back on when the
        // rating is refused.
        const auto rating = [](const char *value) -> QByteArray {
            return QByteArray(R"({"ref":"reelmonde_rating_new","link":{"library_entry_id":5,"post_title":"Alien"},
                                 "library_rating":{"kind":"rating","value":)")
                + value + "}}";
        };
        QTest::newRow("rating 7") << rating("7")
                                  << QVariantMap {{u"primaryDetail"_s, u"rating"_s}, {u"ratingText"_s, u"7"_s}};
        // 7.25 is exact in binary, so this is a true tie at one decimal. It goes up to 7.3, where
        // rounding half to even would give 7.2.
        QTest::newRow("rating 7.25") << rating("7.25") << QVariantMap {{u"ratingText"_s, u"7.3"_s}};
        // 9.96 rounds to 10.0 at one decimal and the trailing ".0" is dropped, just as 7 is shown
        // as "7".
        QTest::newRow("rating 9.96") << rating("9.96") << QVariantMap {{u"ratingText"_s, u"10"_s}};
        // A rating below the accepted range is not shown, and primaryDetail moves on to the entry
        // link. The 10.5 row does the same at the upper end.
        QTest::newRow("rating 0.5: the entry link instead")
            << rating("0.5") << QVariantMap {{u"primaryDetail"_s, u"entry"_s}, {u"entryText"_s, u"Alien"_s}};
        QTest::newRow("rating 10.5") << rating("10.5") << QVariantMap {{u"primaryDetail"_s, u"entry"_s}};
        // The title is decoded once for plain text, giving "Tom & Jerry", and escaped again for
        // the styled text, where only the label's bold tags are real markup. The label is trimmed
        // from " 1080p " first.
        QTest::newRow("redeem: decoded title and label")
            << QByteArray(R"({"ref":"reelmonde_content_redeem_online","link":{"library_entry_id":5,
                             "post_title":"Tom &amp; Jerry","content_label":" 1080p "}})")
            << QVariantMap {{u"entryText"_s, u"Tom & Jerry"_s},
                            {u"entryStyledText"_s, u"Tom &amp; Jerry \u00B7 <b>1080p</b>"_s},
                            {u"contentLabel"_s, u"1080p"_s},
                            {u"entryHasTitle"_s, true},
                            {u"activityLabel"_s, u"Content played"_s}};
        // Same link as in the row above under another ref: the content label is dropped, so it
        // depends on the ref and not just on the field being present.
        QTest::newRow("not a redeem: no label")
            << QByteArray(R"({"ref":"reelmonde_rating_new","link":{"library_entry_id":5,
                             "post_title":"Tom &amp; Jerry","content_label":"1080p"}})")
            << QVariantMap {{u"entryText"_s, u"Tom & Jerry"_s}, {u"contentLabel"_s, QString()}};
        // The decoded title looks like a tag. The styled text has to escape it again, otherwise a
        // rich text view would treat it as an image instead of showing the characters.
        QTest::newRow("markup stays text")
            << QByteArray(R"({"ref":"reelmonde_rating_new","link":{"library_entry_id":5,
                             "post_title":"&lt;img src=x&gt;"}})")
            << QVariantMap {{u"entryText"_s, u"<img src=x>"_s}, {u"entryStyledText"_s, u"&lt;img src=x&gt;"_s}};
        // The ref overrules the link here: a library_entry_id is present, yet the card offers no
        // entry.
        QTest::newRow("purchase never links")
            << QByteArray(R"({"ref":"reelmonde_ticket_purchase","link":{"library_entry_id":5}})")
            << QVariantMap {{u"primaryDetail"_s, QString()}};
        // Without a post_title a general text is used, and entryHasTitle tells that apart from a
        // real title. A ref with no wording of its own is quoted in the activity label.
        QTest::newRow("link click links") << QByteArray(R"({"ref":"link_click","link":{"library_entry_id":5}})")
                                          << QVariantMap {{u"primaryDetail"_s, u"entry"_s},
                                                          {u"entryText"_s, u"View entry"_s},
                                                          {u"entryHasTitle"_s, false},
                                                          {u"activityLabel"_s, u"Other activity (link_click)"_s}};
        // A vote and a linked entry are combined into one detail kind. The next row has the same
        // vote without a link and becomes voterOnly.
        QTest::newRow("vote with entry") << QByteArray(
            R"({"ref":"reelmonde_comment_like_vp","link":{"library_entry_id":5},
                             "comment_vote":{"voter_user_id":3,"voter_login":"kinofan"}})")
                                         << QVariantMap {{u"primaryDetail"_s, u"voteWithEntry"_s},
                                                         {u"voterLine"_s, u"from kinofan"_s},
                                                         {u"voterUserId"_s, 3}};
        QTest::newRow("vote alone") << QByteArray(R"({"comment_vote":{"voter_user_id":3,"voter_login":"kinofan"}})")
                                    << QVariantMap {{u"primaryDetail"_s, u"voterOnly"_s}};
        // "Oro " is trimmed and translated to Gold. Level 1 is present too but has no effect once
        // a metal is recognised.
        QTest::newRow("metal wins over level")
            << QByteArray(R"({"badge":{"category":"aportador","metal":"Oro ","level":1}})")
            << QVariantMap {{u"badgeLine"_s, u"Aportador Gold"_s}};
        // A metal of only spaces counts as absent, so level 4 decides and gives Diamond. The
        // badge's title serves as the name, since there is no category.
        QTest::newRow("level when no metal") << QByteArray(R"({"badge":{"title":"Early bird","metal":" ","level":4}})")
                                             << QVariantMap {{u"badgeLine"_s, u"Early bird Diamond"_s}};
        // Level 7 matches no tier, so the name stands alone with no trailing space.
        QTest::newRow("level out of tiers") << QByteArray(R"({"badge":{"category":"valorador","level":7}})")
                                            << QVariantMap {{u"badgeLine"_s, u"Valorador"_s}};
        // A ref of only spaces is treated as no ref, which avoids a label such as "Other activity
        // ( )".
        QTest::newRow("blank reference") << QByteArray(R"({"ref":" "})")
                                         << QVariantMap {{u"activityLabel"_s, u"Reference"_s}};
    }

    void cards()
    {
        QFETCH(QByteArray, row);
        QFETCH(QVariantMap, expected);
        // The expected texts are English, so the language is loaded before the model computes
        // anything.
        S::load(u"en"_s);
        MycredTicketHistoryEntriesModel model;
        // Attached before replace(), so the tester also sees the signals sent while the rows
        // change and not just the final state.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.replace({entryOf(row)});
        // QCOMPARE leaves the slot at the first mismatch. The map is sorted by role name, so roles
        // later in the alphabet go unchecked after a failure.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(roleOf(model, 0, it.key().toUtf8()), it.value());
    }

    // The wide layout starts at 720 inclusive. It puts two cards on a line and rounds up, so 5
    // cards need 3 lines, while the narrow layout needs 5.
    void wideLines()
    {
        QVERIFY(!MycredTicketHistoryController::isWide(719));
        QVERIFY(MycredTicketHistoryController::isWide(720));
        QCOMPARE(MycredTicketHistoryController::lineCount(5, true), 3);
        QCOMPARE(MycredTicketHistoryController::lineCount(5, false), 5);
        QCOMPARE(MycredTicketHistoryController::lineCount(0, true), 0);
    }

    // An entry id of 0 marks a row without a link. siblings is the list left once those rows are
    // dropped, and index is the tapped row's place in that shorter list, not in the model.
    void entryNeighbours_data()
    {
        QTest::addColumn<QList<int>>("entryIds");
        QTest::addColumn<int>("tapped");
        QTest::addColumn<QList<int>>("siblings");
        QTest::addColumn<int>("index");
        // With a single linked row there is nothing to step through. The -1 is a filler:
        // entryNeighbours() returns before it compares the index.
        QTest::newRow("only linked row") << QList<int> {0, 9, 0} << 1 << QList<int> {} << -1;
        // Row 2 becomes index 1, because the unlinked row 1 before it is dropped. Entry 4 is kept
        // both times it occurs.
        QTest::newRow("second of three") << QList<int> {4, 0, 9, 4} << 2 << QList<int> {4, 9, 4} << 1;
        // Looking up id 4 by value would find index 0. The expected 2 requires the position to be
        // tracked by row.
        QTest::newRow("the tapped row, not its first twin") << QList<int> {4, 9, 4} << 2 << QList<int> {4, 9, 4} << 2;
    }

    void entryNeighbours()
    {
        QFETCH(QList<int>, entryIds);
        QFETCH(int, tapped);
        QFETCH(QList<int>, siblings);
        QFETCH(int, index);
        QList<MycredTicketLogEntry> rows;
        for (const int id : entryIds) {
            MycredTicketLogEntry row;
            // The rows need a ref that allows an entry link. With the purchase ref, an id alone
            // would not give one.
            row.ref = u"reelmonde_rating_new"_s;
            row.libraryEntryId = id;
            rows.append(row);
        }
        MycredTicketHistoryEntriesModel model;
        model.replace(rows);
        // Reads as "if row 0 opens, it has an id". It matters for the table row that starts with
        // 0, where openingFor(0) has to be empty.
        QVERIFY(!model.openingFor(0).has_value() || entryIds.first() > 0);
        const auto opening = model.openingFor(tapped);
        QVERIFY(opening.has_value());
        QCOMPARE(opening->entryId, entryIds.at(tapped));
        QCOMPARE(opening->extra.page, 1);
        QCOMPARE(opening->extra.pageSize, 64);
        // With no neighbours, the list, the index and the entry are all left unset, and only the
        // entry id and paging values are given.
        if (siblings.isEmpty()) {
            QVERIFY(opening->extra.siblingEntries.isNull());
            QVERIFY(opening->extra.siblingIndex.isNull());
            QVERIFY(!opening->extra.entry.isValid());
            return;
        }
        // The siblings travel as a variant list of LibraryEntry values. Reducing them to ids
        // checks both their order and their repeats.
        QList<int> ids;
        for (const QVariant &entry : opening->extra.siblingEntries.toList())
            ids.append(entry.value<LibraryEntry>().id);
        QCOMPARE(ids, siblings);
        QCOMPARE(opening->extra.siblingIndex, QVariant(index));
        QCOMPARE(opening->extra.entry.value<LibraryEntry>().id, entryIds.at(tapped));
    }

    void draftRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // Must stay the same day as the one draftRange() passes in, since the expected dates are
        // built from it.
        const QDate today(2026, 5, 10);
        QTest::newRow("none") << QString() << QString() << QDate() << QDate();
        QTest::newRow("as given") << u"2024-03-01"_s << u"2024-03-03"_s << QDate(2024, 3, 1) << QDate(2024, 3, 3);
        QTest::newRow("reversed") << u"2024-03-03"_s << u"2024-03-01"_s << QDate(2024, 3, 1) << QDate(2024, 3, 3);
        // The first selectable day is 2019-02-23. An earlier start is moved up to it, and an end
        // already inside the range stays as it is.
        QTest::newRow("before the first day")
            << u"2018-01-01"_s << u"2019-03-01"_s << QDate(2019, 2, 23) << QDate(2019, 3, 1);
        QTest::newRow("both after today") << u"2027-01-01"_s << u"2027-02-01"_s << today << today;
        // The start is capped to 2026-05-10, which is still later than the end, 2026-01-01. The
        // two then change places, so today becomes the end.
        QTest::newRow("start after today, end before")
            << u"2027-01-01"_s << u"2026-01-01"_s << QDate(2026, 1, 1) << today;
        // A missing start is filled with the first selectable day once an end is given. With both
        // missing, as in the first row, the range stays empty.
        QTest::newRow("only the end") << QString() << u"2020-01-05"_s << QDate(2019, 2, 23) << QDate(2020, 1, 5);
        // Text that is not a date counts as missing, so the end becomes today. The start in 2027
        // is capped to today as well, leaving a range of one day.
        QTest::newRow("only a late start") << u"2027-01-01"_s << u"bad"_s << today << today;
    }

    void draftRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        // Today is passed in, so the results do not depend on the clock of the machine running the
        // test.
        const QVariantMap range = MycredTicketHistoryController::draftDateRange(from, to, QDate(2026, 5, 10));
        QCOMPARE(range.value(u"start"_s).toDate(), start);
        QCOMPARE(range.value(u"end"_s).toDate(), end);
        QCOMPARE(MycredTicketHistoryController::ymd(QDate(2019, 2, 3)), u"2019-02-03"_s);
    }

    // The three places the history is opened from, as combinations of fixed member and embedding.
    // The refusal is the same in each.
    void rankGate_data()
    {
        QTest::addColumn<int>("fixedUserId");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("tickets menu") << 0 << false;
        QTest::newRow("home section") << 0 << true;
        QTest::newRow("profile tab") << 7 << true;
    }

    void rankGate()
    {
        QFETCH(int, fixedUserId);
        QFETCH(bool, embedded);
        TicketHistoryFixture f(u"leyenda"_s);
        // The site would answer a load here, so a count of zero means the controller never asked,
        // not that the request failed.
        f.holdLedger(3);
        MycredTicketHistoryController *controller = f.open(fixedUserId, embedded);
        controller->start();
        QVERIFY(f.settled());
        QVERIFY(controller->rankBlocked());
        QCOMPARE(controller->errorMessage(), u"You need the Titan rank to access this"_s);
        QCOMPARE(controller->errorCode(), u"reelmonde_rank_required"_s);
        // The gate has to hold after start() too: neither paging nor a new filter may send a
        // request while the rank is too low.
        controller->nextPage();
        controller->applyFilters(u"roulette"_s, u"all"_s, {}, {});
        // A request could leave later from the event loop, so the check gives it 50 ms before
        // counting.
        reelmonde::test::letTimePass(50);
        QCOMPARE(f.loads().size(), 0);
    }

    // The expected list holds each key=value pair in the order it is sent, so reordering the
    // parameters fails the test even if the set is the same.
    void query_data()
    {
        QTest::addColumn<int>("fixedUserId");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no filter") << 0 << u"all"_s << u"all"_s << QDate() << QDate()
                                   << QStringList {u"page=1"_s, u"per_page=50"_s};
        // A fixed member is sent as user_id, and the chosen "following" scope is left out, since
        // the history is already limited to one member.
        QTest::newRow("fixed member never sends the scope")
            << 7 << u"roulette"_s << u"following"_s << QDate() << QDate()
            << QStringList {u"page=1"_s, u"per_page=50"_s, u"refs=reelmonde_roulette_spin"_s, u"user_id=7"_s};
        // One group can stand for several refs: badge_reward is sent as two, joined by a comma in
        // a single parameter.
        QTest::newRow("following, zero-padded days")
            << 0 << u"badge_reward"_s << u"following"_s << QDate(2024, 3, 1) << QDate(2024, 3, 3)
            << QStringList {u"page=1"_s,
                            u"per_page=50"_s,
                            u"refs=badge_reward,reelmonde_badge_reward"_s,
                            u"date_from=2024-03-01"_s,
                            u"date_to=2024-03-03"_s,
                            u"user_scope=following"_s};
        // Ids count from 1, so 0 sends no user_id and the scope applies again.
        QTest::newRow("fixed id 0 is none") << 0 << u"all"_s << u"following"_s << QDate() << QDate()
                                            << QStringList {u"page=1"_s, u"per_page=50"_s, u"user_scope=following"_s};
    }

    void query()
    {
        QFETCH(int, fixedUserId);
        QFETCH(QString, group);
        QFETCH(QString, scope);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        TicketHistoryFixture f;
        f.holdLedger(3);
        MycredTicketHistoryController *controller = f.open(fixedUserId);
        QCOMPARE(controller->hideUserSearch(), fixedUserId >= 1);
        controller->start();
        QVERIFY(f.settled());
        // applyFilters takes dates as text, with an empty string for no date. Invalid dates are
        // turned into that here.
        const QString fromText = from.isValid() ? MycredTicketHistoryController::ymd(from) : QString();
        const QString toText = to.isValid() ? MycredTicketHistoryController::ymd(to) : QString();
        controller->applyFilters(group, scope, fromText, toText);
        // start() makes the first load and applyFilters() the second, so the last recorded request
        // is the filtered one.
        QVERIFY(f.loadsReach(2));
        QVERIFY(f.settled());
        QStringList sent;
        // Held in a named local because the loop runs over a member of its last element, which has
        // to outlive the loop.
        const QList<RecordedRequest> loads = f.loads();
        for (const auto &[key, value] : loads.last().query)
            sent.append(key + u'=' + value);
        QCOMPARE(sent, expected);
        // The label is written out with fixed days, so a further table row with dates needs these
        // same two dates or its own expected label.
        if (from.isValid())
            QCOMPARE(controller->datesChipLabel(), u"From: 2024-03-01 \u2014 To: 2024-03-03"_s);
        // The scope chip appears only when the scope is really sent: no fixed member, and
        // "following" chosen.
        QCOMPARE(controller->scopeChipLabel().isEmpty(), fixedUserId >= 1 || scope != u"following");
        QCOMPARE(controller->refChipLabel().isEmpty(), group == u"all");
    }

    void pagingAndChips()
    {
        TicketHistoryFixture f;
        // 120 records at 50 a page give 3 pages of 50, 50 and 20, which the sizes below rely on.
        f.holdLedger(120);
        MycredTicketHistoryController *controller = f.open();
        QAbstractItemModelTester tester(controller->entries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        controller->start();
        QVERIFY(f.settled());
        QCOMPARE(controller->entries()->size(), 50);
        QCOMPARE(controller->pageOfText(), u"Page 1 of 3"_s);
        QCOMPARE(controller->recordCountText(), u"120 records"_s);
        QVERIFY(!controller->canGoBack());
        QVERIFY(controller->canGoForward());
        controller->lastPage();
        // Checked before the answer arrives: lastPage() has to block going forward at once, not
        // after the load is done.
        QVERIFY(!controller->canGoForward());
        QVERIFY(f.settled());
        QCOMPARE(controller->currentPage(), 3);
        QCOMPARE(controller->entries()->size(), 20);
        // Apply without a change still goes back to page 1.
        controller->applyFilters(u"roulette"_s, u"all"_s, {}, {});
        QVERIFY(f.settled());
        QCOMPARE(f.loads().last().queryValue(u"page"_s), u"1"_s);
        QCOMPARE(controller->refChipLabel(), u"Record type: Daily roulette"_s);
        controller->previousPage();
        // Hands the controller its own current filter back. The request still has to carry the
        // refs, so reapplying does not clear them.
        controller->applyFilters(controller->refGroup(), controller->userScope(), {}, {});
        QVERIFY(f.settled());
        QCOMPARE(f.loads().last().queryValue(u"page"_s), u"1"_s);
        QCOMPARE(f.loads().last().queryValue(u"refs"_s), u"reelmonde_roulette_spin"_s);
        controller->removeRefGroupChip();
        QVERIFY(f.settled());
        // Removing the chip drops the parameter altogether; an empty refs value would fail here.
        QVERIFY(!f.loads().last().hasQueryKey(u"refs"_s));
        QVERIFY(controller->refChipLabel().isEmpty());
    }

    // The answer has one item but no total or page count. The requested page 4 is kept, the page
    // count falls back to 1 and the total to 0, without counting the items.
    void pagingDefaults()
    {
        TicketHistoryFixture f;
        f.site.route("GET", TicketHistoryFixture::logPath(),
                     ScriptedResponse::json(200, R"({"success":true,"items":[{"ref":"transfer"}]})"));
        MycredTicketHistoryController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        controller->loadPage(4);
        QVERIFY(f.settled());
        QCOMPARE(controller->currentPage(), 4);
        QCOMPARE(controller->totalPages(), 1);
        QCOMPARE(controller->total(), 0);
    }

    // filter is the member expected after the search: 3 is the one found, 2 the one chosen
    // beforehand. memberSearch() also picks its branch by it, so 3 is reserved for the case where
    // a match is applied.
    void memberSearch_data()
    {
        QTest::addColumn<Members>("found");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("picks");
        QTest::newRow("one member is applied") << Members {{3, u"kinofan"_s}} << 3 << QString() << 0;
        QTest::newRow("none keeps the filter") << Members {} << 2 << u"User not found"_s << 0;
        QTest::newRow("several open the sheet") << Members {{3, u"kinofan"_s}, {4, u"kino"_s}} << 2 << QString() << 2;
    }

    void memberSearch()
    {
        QFETCH(Members, found);
        QFETCH(int, filter);
        QFETCH(QString, snack);
        QFETCH(int, picks);
        TicketHistoryFixture f;
        f.holdLedger(3);
        MycredTicketHistoryController *controller = f.open();
        // The spy is created before anything runs, so no request to pick a member can be missed.
        QSignalSpy picked(controller, &MycredTicketHistoryController::pickMemberRequested);
        controller->start();
        QVERIFY(f.settled());
        // Gives the search an existing filter to keep or replace; otherwise "keeps the filter"
        // could not be told from having none.
        controller->chooseMember(2, u"moviegoer"_s);
        QVERIFY(f.settled());
        f.holdMembers(found);
        const qsizetype loadsBefore = f.loads().size();
        // The spaces are trimmed before sending, so the site is asked for "kin".
        controller->setSearchText(u"  kin "_s);
        controller->applyUserSearch();
        QVERIFY(reelmonde::test::waitFor(
            [&f] { return !f.site.requestsTo(TicketHistoryFixture::membersPath()).isEmpty(); }));
        const RecordedRequest search = f.site.requestsTo(TicketHistoryFixture::membersPath()).first();
        QCOMPARE(search.queryValue(u"search"_s), u"kin"_s);
        QCOMPARE(search.queryValue(u"per_page"_s), u"30"_s);
        // A single match is applied without asking: the filter changes, the field takes the
        // member's full name and the ledger is loaded again for that member.
        if (filter == 3) {
            QVERIFY(reelmonde::test::waitFor([controller] { return controller->userIdFilter() == 3; }));
            QCOMPARE(controller->searchText(), u"kinofan"_s);
            QVERIFY(f.settled());
            QCOMPARE(f.loads().last().queryValue(u"user_id"_s), u"3"_s);
        } else if (!snack.isEmpty()) {
            QVERIFY(reelmonde::test::waitFor([&f] { return !f.snacks.isEmpty(); }));
            QCOMPARE(f.snacks, QStringList {snack});
        } else {
            QVERIFY(reelmonde::test::waitForSignal(picked));
            // The first argument of the first emission is the list of candidates. Each has a
            // subtitle with the id, which tells similar names apart.
            QCOMPARE(picked.first().first().toList().size(), picks);
            QCOMPARE(picked.first().first().toList().first().toMap().value(u"subtitle"_s), u"ID 3"_s);
        }
        // With no match or several, the ledger must not be loaded again and member 2 stays the
        // filter until someone is picked.
        if (filter != 3) {
            reelmonde::test::letTimePass(50);
            QCOMPARE(f.loads().size(), loadsBefore);
            QCOMPARE(controller->userIdFilter(), filter);
        }
    }

    void clearSearchReloads()
    {
        TicketHistoryFixture f;
        f.holdLedger(3);
        MycredTicketHistoryController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        controller->loadPage(2);
        QVERIFY(f.settled());
        QVERIFY(!controller->searchClearShown());
        // No member is set and the clear button is hidden, yet clearing still loads page 1. That
        // makes the third load, after start() and loadPage(2).
        controller->clearUserSearch();
        QVERIFY(f.loadsReach(3));
        QCOMPARE(f.loads().last().queryValue(u"page"_s), u"1"_s);
        QVERIFY(!f.loads().last().hasQueryKey(u"user_id"_s));
        // An empty field without a member changes nothing.
        QVERIFY(f.settled());
        controller->applyUserSearch();
        reelmonde::test::letTimePass(50);
        QCOMPARE(f.loads().size(), 3);
    }

    // Two loads overlap and the answers arrive in reverse order. Different row counts and refs, 5
    // transfers against 2 roulette rows, show whose answer the controller kept.
    void olderLoadDropped()
    {
        TicketHistoryFixture f;
        f.site.route("GET", TicketHistoryFixture::logPath(), [](const RecordedRequest &request) {
            const bool roulette = request.queryValue(u"refs"_s) == u"reelmonde_roulette_spin";
            ScriptedResponse answer = TicketHistoryFixture::page(
                1, roulette ? 2 : 5, roulette ? u"reelmonde_roulette_spin"_s : u"transfer"_s);
            // The first load (all records) answers after the second.
            if (!roulette)
                answer.after(300ms);
            return answer;
        });
        MycredTicketHistoryController *controller = f.open();
        controller->start();
        // Sent without waiting for the first load, so that both are under way together.
        controller->applyFilters(u"roulette"_s, u"all"_s, {}, {});
        QVERIFY(f.settled());
        QCOMPARE(controller->entries()->size(), 2);
        // Time for the older answer to arrive and be dropped.
        reelmonde::test::letTimePass(600);
        QCOMPARE(controller->entries()->size(), 2);
        QCOMPARE(controller->total(), 2);
        QCOMPARE(controller->entries()->rows().first().ref, u"reelmonde_roulette_spin"_s);
        QCOMPARE(controller->refChipLabel(), u"Record type: Daily roulette"_s);
    }

    // The second row is a refusal by the site itself. It has to end in the same blocked state as
    // the local rank check in rankGate().
    void serverError_data()
    {
        QTest::addColumn<ScriptedResponse>("response");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("rank");
        QTest::newRow("server error") << ScriptedResponse::error(500, "mycred_unavailable", "down")
                                      << u"mycred_unavailable"_s << false;
        QTest::newRow("site's rank refusal")
            << ScriptedResponse::error(403, "reelmonde_rank_required", "no") << u"reelmonde_rank_required"_s << true;
    }

    void serverError()
    {
        QFETCH(ScriptedResponse, response);
        QFETCH(QString, code);
        QFETCH(bool, rank);
        TicketHistoryFixture f;
        f.holdLedger(80);
        MycredTicketHistoryController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        QCOMPARE(controller->entries()->size(), 50);
        // Replaces the ledger's answer after page 1 has loaded, so the failure hits a controller
        // that already has rows.
        f.site.route("GET", TicketHistoryFixture::logPath(), response);
        controller->nextPage();
        QVERIFY(f.settled());
        QVERIFY(controller->hasError());
        QCOMPARE(controller->errorCode(), code);
        QCOMPARE(controller->rankBlocked(), rank);
        // A failed load removes the old rows and resets the paging to one page, so no outdated
        // records remain beside the error.
        QCOMPARE(controller->entries()->size(), 0);
        QCOMPARE(controller->pageOfText(), u"Page 1 of 1"_s);
        // Retry loads page 1 again; the rows come back.
        f.holdLedger(80);
        // Also has to work after the site's rank refusal: unlike the local gate, which sends
        // nothing further, that state is cleared by a successful load.
        controller->firstPage();
        QVERIFY(f.settled());
        QVERIFY(!controller->hasError());
        QCOMPARE(controller->entries()->size(), 50);
    }

    // Destroys the controller once the site has the request but before the 200 ms answer. There is
    // no final comparison: the test succeeds if the late answer causes neither a crash nor an
    // unexpected warning.
    void deletedMidRequest()
    {
        TicketHistoryFixture f;
        f.site.route("GET", TicketHistoryFixture::logPath(), TicketHistoryFixture::page(1, 3).after(200ms));
        f.open()->start();
        QVERIFY(f.loadsReach(1));
        f.controller.reset();
        // Longer than the answer's delay, so the answer comes due while the site still exists and
        // the controller does not.
        reelmonde::test::letTimePass(400);
    }

    void timeOut()
    {
        TicketHistoryFixture f;
        f.site.route("GET", TicketHistoryFixture::logPath(), ScriptedResponse::hang());
        MycredTicketHistoryController *controller = f.open();
        // Set before start(), so that the first load already runs with the short limit against a
        // site that never answers.
        controller->setRequestTimeout(200ms);
        controller->start();
        QVERIFY(f.settled());
        QCOMPARE(controller->errorCode(), u"client_network"_s);
        QVERIFY(!controller->rankBlocked());
        QVERIFY(controller->hasError());
    }

    // The field still holds the chosen member's name when it loses the focus: no search, no reload.
    void leavingTheFieldKeepsTheChosenMembersPage()
    {
        TicketHistoryFixture f;
        f.holdLedger(120);
        MycredTicketHistoryController *controller = f.open();
        controller->start();
        QVERIFY(f.settled());
        controller->chooseMember(2, u"moviegoer"_s);
        QVERIFY(f.settled());
        // Page 2 makes a reload visible, because a new member search would return to page 1.
        controller->loadPage(2);
        QVERIFY(f.settled());
        const qsizetype loadsBefore = f.loads().size();
        // Called directly in place of the field losing focus. The text equals the chosen member's
        // name, so it is not taken as a new search.
        controller->applyUserSearch();
        reelmonde::test::letTimePass(50);
        QVERIFY(f.site.requestsTo(TicketHistoryFixture::membersPath()).isEmpty());
        QCOMPARE(f.loads().size(), loadsBefore);
        QCOMPARE(controller->currentPage(), 2);
    }

    // The answer comes at once, then 400 ms pass, twice the limit. A timer left running after the
    // answer would turn the loaded page into an error.
    void anAnsweredLoadOutlivesItsTimeOut()
    {
        TicketHistoryFixture f;
        f.site.route("GET", TicketHistoryFixture::logPath(), TicketHistoryFixture::page(1, 3));
        MycredTicketHistoryController *controller = f.open();
        controller->setRequestTimeout(200ms);
        controller->start();
        QVERIFY(f.settled());
        reelmonde::test::letTimePass(400);
        QVERIFY(!controller->hasError());
        QCOMPARE(controller->entries()->rowCount(), 3);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a source
// file: without it the meta-object code that lets Qt Test find the slots would not be built in.
REELMONDE_GUILESS_TEST_CASE(TestTicketHistoryController)
#include "test_ticket_history_controller.moc"
