/*
 * Checks the rules behind the profile tabs by calling their functions and two small objects
 * directly and comparing the results with tables of expected values. Most tests come in pairs: the
 * slot ending in _data fills a table, and the slot of the same name then runs once per row and
 * fetches the columns by name. They share one application state, built once before the first test,
 * whose signed-in user supplies the date format that the expected labels rely on. The builders at
 * the top make minimal entries, reviews and watches, so each row states only the values that
 * matter to it. The last test drives the rows model through replacing, appending and removing,
 * each step building on the one before.
 */
#include "core/app_config.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "model/profile/user_profile_watch_item.h"
#include "support/test_case.h"
#include "widget/profile/activity/user_profile_activity_card_state.h"
#include "widget/profile/activity/user_profile_activity_rows_model.h"
#include "widget/profile/profile_entry_opener.h"
#include "widget/profile/profile_tab_texts.h"
#include "widget/profile/profile_watch_dates.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Keeps an absent time (nullopt) apart from a blank text, since the date tests feed both. The
// entry id matters only in the rows test, where several watches must be told apart.
UserProfileWatchItem watch(const std::optional<QString> &at, int entryId = 1)
{
    UserProfileWatchItem item;
    item.watchedAt = at;
    item.entry.id = entryId;
    item.entry.title = u"Entry %1"_s.arg(entryId);
    return item;
}

// The title follows from the id, so a mix-up of two entries shows in either field. Ids of zero or
// below are passed on purpose to make rows that the opener must skip.
UserProfileActivityEntry entry(int id)
{
    UserProfileActivityEntry value;
    value.id = id;
    value.title = u"Entry %1"_s.arg(id);
    value.year = u"1973"_s;
    return value;
}

// Without a rating the optional stays empty, which differs from a rating of 0.
LibraryReviewEntry review(int id, const QString &html, std::optional<double> rating = std::nullopt)
{
    LibraryReviewEntry value;
    value.id = id;
    value.contentHtml = html;
    value.rating = rating;
    return value;
}

// The card state takes its review as a QVariant, so that a null variant can stand for no review.
QVariant reviewVariant(int id, const QString &html)
{
    return QVariant::fromValue(review(id, html));
}

} // namespace

// The profile tab kit without a window: failure views by code, sort labels and headings, the entry opener's
// neighbours, the watch dates (in Madrid's time zone, so that UTC times move to the next day), the activity
// card's rules and the rows of a tab.
class TestProfileTabKit : public QObject
{
    Q_OBJECT

    QTemporaryDir _dataDir;
    // Declared after the temporary directory, so it is destroyed first and the directory still
    // exists while the state shuts down.
    std::unique_ptr<AppState> _state;

private Q_SLOTS:
    void initTestCase()
    {
        // Only the data directory differs from the defaults: it points into the temporary
        // directory, so the state does not work on the default one.
        AppConfig config = AppConfig::defaults();
        config.dataDir = _dataDir.path();
        _state = std::make_unique<AppState>(config);
        // The expected labels and headings are English texts, so the strings have to be loaded
        // before any row is compared.
        S::load(u"en"_s);
        ReelmondeUser member;
        member.id = 7;
        // The label functions receive no format from the tests. The expected 05/03/2024 for 5
        // March 2024 rests on this user's setting.
        member.dateFormat = u"dd/MM/yyyy"_s;
        _state->setCurrentUser(member);
    }

    // Qt forgets this setting when a test function or data row ends, so it is made again before
    // each one. The pattern matches any text, so a single warning fails the running row.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    // The first two columns are the input and the other four the expected view. The kind travels
    // as an int, which is why the enum is cast both here and in the test.
    void failureViewByCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        const QString blockedBody = u"You cannot view this profile because this user has blocked you."_s;
        const QString generic = u"The operation could not be completed. Please try again later."_s;
        const int blocked = int(ProfileTabFailureView::Kind::Blocked);
        const int locked = int(ProfileTabFailureView::Kind::Locked);
        const int error = int(ProfileTabFailureView::Kind::Error);
        QTest::newRow("blocked") << u"blocked"_s << u"Nope"_s << blocked << u"block"_s << u"Blocked"_s << blockedBody;
        // Surrounding spaces do not stop the match for a blocked code, unlike the rank codes
        // below. In both blocked rows the body is the fixed sentence; the message "Nope" of the
        // row above is not shown.
        QTest::newRow("interaction blocked, padded")
            << u"  interaction_blocked "_s << QString() << blocked << u"block"_s << u"Blocked"_s << blockedBody;
        // A message of spaces counts as no message, so the subtitle falls back to the sentence
        // about the Legend rank.
        QTest::newRow("rank gate without text") << u"reelmonde_rank_required"_s << u"  "_s << locked << u"lock"_s
                                                << u"Access blocked"_s << u"You need the Legend rank to access this"_s;
        // A message with text replaces the fallback sentence and is trimmed first. The title stays
        // the same in both cases.
        QTest::newRow("rank gate with the site's text")
            << u"reelmonde_rank_required"_s << u" You need the Master rank "_s << locked << u"lock"_s
            << u"Access blocked"_s << u"You need the Master rank"_s;
        QTest::newRow("legend gate") << u"reelmonde_leyenda_required"_s << QString() << locked << u"lock"_s
                                     << u"Access blocked"_s << u"You need the Legend rank to access this"_s;
        // Only the exact rank codes lock; a padded one is another failure.
        QTest::newRow("padded rank code") << u" reelmonde_rank_required"_s << u"Refused"_s << error
                                          << u"error_outline"_s << u"Refused"_s << QString();
        // For an unlisted code the trimmed message moves up into the title and the subtitle stays
        // empty.
        QTest::newRow("other code with text")
            << u"rest_forbidden"_s << u"  Forbidden  "_s << error << u"error_outline"_s << u"Forbidden"_s << QString();
        // With neither code nor message the title still needs a text, so the generic sentence
        // takes its place.
        QTest::newRow("no code, no text")
            << QString() << QString() << error << u"error_outline"_s << generic << QString();
    }
    void failureViewByCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, kind);
        const ProfileTabFailureView view = profileTabFailureView(code, message);
        QCOMPARE(int(view.kind), kind);
        QTEST(view.iconName, "icon");
        QTEST(view.title, "title");
        QTEST(view.subtitle, "subtitle");
        // The short check for a blocked load must agree with the full view in each row. The padded
        // blocked code must answer true here, and the padded rank code false.
        QCOMPARE(profileTabLoadIsBlocked(code), kind == int(ProfileTabFailureView::Kind::Blocked));
    }

    // One key goes through three label functions, one for each kind of list. A key that a list
    // does not offer falls back to "Most recent" instead of an empty label.
    void sortLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("watch");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("review");
        QTest::newRow("recent") << u"recent"_s << u"Most recent"_s << u"Most recent"_s << u"Most recent"_s;
        QTest::newRow("old") << u"old"_s << u"Oldest"_s << u"Oldest"_s << u"Oldest"_s;
        // Only the ratings list can sort by rating, so the watch and review labels fall back here.
        // The "popular" row does the same for reviews.
        QTest::newRow("high") << u"high"_s << u"Most recent"_s << u"Highest rated"_s << u"Most recent"_s;
        QTest::newRow("low") << u"low"_s << u"Most recent"_s << u"Lowest rated"_s << u"Most recent"_s;
        QTest::newRow("popular") << u"popular"_s << u"Most recent"_s << u"Most recent"_s << u"Most popular"_s;
    }
    void sortLabels()
    {
        QFETCH(QString, key);
        QTEST(profileWatchSortLabel(key), "watch");
        QTEST(profileRatingSortLabel(key), "rating");
        QTEST(profileReviewSortLabel(key), "review");
    }

    void headingText_data()
    {
        QTest::addColumn<std::optional<int>>("count");
        QTest::addColumn<std::optional<int>>("repeats");
        QTest::addColumn<QString>("text");
        // Without a count the heading is the bare title, and the 5 repeats are dropped as well,
        // since they would have no total to refer to.
        QTest::newRow("no count") << std::optional<int>() << std::optional<int>(5) << u"Watched"_s;
        QTest::newRow("five rewatches") << std::optional<int>(45) << std::optional<int>(5)
                                        << u"Watched: 45 (5 rewatches)"_s;
        // A single repeat takes the singular form; 5 in the row above takes the plural.
        QTest::newRow("one rewatch") << std::optional<int>(41) << std::optional<int>(1) << u"Watched: 41 (1 rewatch)"_s;
        // Zero repeats drop the whole bracket instead of showing "(0 rewatches)".
        QTest::newRow("no rewatch") << std::optional<int>(40) << std::optional<int>(0) << u"Watched: 40"_s;
        // Zero is a known count and is shown. Only an absent count hides the number.
        QTest::newRow("zero") << std::optional<int>(0) << std::optional<int>() << u"Watched: 0"_s;
    }
    void headingText()
    {
        QFETCH(std::optional<int>, count);
        QFETCH(std::optional<int>, repeats);
        QTEST(profileActivityHeadingText(u"Watched"_s, count, repeats), "text");
    }

    // The tapped index counts the rows as listed, but the neighbours leave out entries whose id is
    // not positive. The opener therefore has to work out the index again within the shorter list.
    void entryOpenerSkipsInvalidRows_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QList<int>>("neighbours");
        QTest::addColumn<QVariant>("neighbourIndex");
        // A variant holding nullptr reports itself as null, which tells "no neighbour index" apart
        // from index 0.
        const QVariant none = QVariant::fromValue(nullptr);
        QTest::newRow("all valid") << QList<int> {11, 12, 13} << 2 << true << QList<int> {11, 12, 13} << QVariant(2);
        // Row 3 is entry 14. Dropping ids 0 and -3 leaves 12 and 14, so its index among the
        // neighbours becomes 1.
        QTest::newRow("invalid before the tapped one")
            << QList<int> {0, 12, -3, 14} << 3 << true << QList<int> {12, 14} << QVariant(1);
        // A row dropped after the tapped one shortens the list but leaves the index at 0.
        QTest::newRow("invalid after the tapped one")
            << QList<int> {11, 0, 13} << 0 << true << QList<int> {11, 13} << QVariant(0);
        // Entry 0 cannot be opened, so there is no opening at all. The last two columns are only
        // placeholders here, because the test returns before it reads them.
        QTest::newRow("tapped row invalid") << QList<int> {11, 0, 13} << 1 << false << QList<int> {} << none;
        // A row outside the entries (the list changed under the tap) opens at the first neighbour.
        QTest::newRow("index beyond the rows")
            << QList<int> {11, 12} << 5 << true << QList<int> {11, 12} << QVariant(0);
        // A valid entry tapped outside rows that are all invalid: it opens with no neighbours at all.
        QTest::newRow("only invalid neighbours") << QList<int> {0, 0} << 2 << true << QList<int> {} << none;
    }
    void entryOpenerSkipsInvalidRows()
    {
        QFETCH(QList<int>, ids);
        QFETCH(int, index);
        QFETCH(bool, opens);
        QFETCH(QList<int>, neighbours);
        QFETCH(QVariant, neighbourIndex);
        QList<UserProfileActivityEntry> entries;
        for (const int id : ids)
            entries.append(entry(id));
        // The tapped entry: the row's own, or a valid one when the index lies outside the rows.
        const UserProfileActivityEntry tapped = index < entries.size() ? entries.at(index) : entry(99);
        // The last argument is the review to scroll to. It is expected back unchanged in the extra
        // data.
        const std::optional<ProfileEntryOpening> opening = profileEntryOpening(tapped, index, entries, 42);
        QCOMPARE(opening.has_value(), opens);
        // For a refused opening the comparison above is the whole test, and reading the optional
        // below would be invalid.
        if (!opening)
            return;
        QCOMPARE(opening->entryId, tapped.id);
        // The extra data carries the activity entry converted to a LibraryEntry, so the id and
        // title are checked after the conversion.
        QCOMPARE(opening->extra.entry.value<LibraryEntry>().id, tapped.id);
        QCOMPARE(opening->extra.entry.value<LibraryEntry>().title, tapped.title);
        QCOMPARE(opening->extra.pageSize, 64);
        QCOMPARE(opening->extra.page, 1);
        QCOMPARE(opening->extra.scrollToReviewId, QVariant(42));
        QList<int> shown;
        // The neighbours arrive as a list of variants. Reducing them to ids checks both which
        // entries stayed and their order.
        for (const QVariant &neighbour : opening->extra.siblingEntries.toList())
            shown.append(neighbour.value<LibraryEntry>().id);
        QCOMPARE(shown, neighbours);
        // The null state is compared first because toInt() gives 0 for a null variant, which would
        // pass for a real index of 0.
        QCOMPARE(opening->extra.siblingIndex.isNull(), neighbourIndex.isNull());
        if (!neighbourIndex.isNull())
            QCOMPARE(opening->extra.siblingIndex.toInt(), neighbourIndex.toInt());
    }

    void watchDates_data()
    {
        QTest::addColumn<std::optional<QString>>("watchedAt");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("monthKey");
        // An invalid date stands for "no date" in the table. The test turns an empty optional into
        // the same value before comparing.
        const QDate none;
        // A text without a time names a day as it is, so no time zone shift applies to it.
        QTest::newRow("date only") << std::optional<QString>(u"2024-03-05"_s) << QDate(2024, 3, 5) << u"05/03/2024"_s
                                   << u"2024-03"_s;
        // 23:30 UTC is half past one in Madrid, on the first of April.
        QTest::newRow("late UTC time moves to the next day") << std::optional<QString>(u" 2024-03-31 23:30:00 "_s)
                                                             << QDate(2024, 4, 1) << u"01/04/2024"_s << u"2024-04"_s;
        // In winter Madrid is one hour ahead of UTC, so 23:15 on 31 December becomes 00:15 on 1
        // January. Day, month key and year all move.
        QTest::newRow("ISO with zone") << std::optional<QString>(u"2023-12-31T23:15:00Z"_s) << QDate(2024, 1, 1)
                                       << u"01/01/2024"_s << u"2024-01"_s;
        // From here on the input gives no usable date. All these rows share the label "No date"
        // and the key "undated", so such watches fall into one group however they came to lack a
        // date.
        QTest::newRow("absent") << std::optional<QString>() << none << u"No date"_s << u"undated"_s;
        QTest::newRow("blank") << std::optional<QString>(u"   "_s) << none << u"No date"_s << u"undated"_s;
        // Zero dates are not calendar days. They must count as missing, whether or not a time
        // follows them.
        QTest::newRow("zero date") << std::optional<QString>(u"0000-00-00 00:00:00"_s) << none << u"No date"_s
                                   << u"undated"_s;
        QTest::newRow("zero day") << std::optional<QString>(u"0000-00-00"_s) << none << u"No date"_s << u"undated"_s;
        QTest::newRow("unreadable") << std::optional<QString>(u"yesterday"_s) << none << u"No date"_s << u"undated"_s;
    }
    void watchDates()
    {
        QFETCH(std::optional<QString>, watchedAt);
        QFETCH(QDate, date);
        const UserProfileWatchItem item = watch(watchedAt);
        QCOMPARE(profileWatchDiaryDate(item).value_or(QDate()), date);
        QTEST(profileWatchDiaryDateLabel(item), "label");
        QTEST(profileWatchDiaryMonthKey(item), "monthKey");
    }

    void monthBadgeFollowsTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("month");
        QTest::newRow("English") << u"en"_s << u"MAR"_s;
        // The German short form keeps its umlaut in capitals and has four letters, so the badge
        // cannot simply be the first three letters of the name.
        QTest::newRow("German") << u"de"_s << u"MÄRZ"_s;
        QTest::newRow("Spanish") << u"es"_s << u"MAR"_s;
    }
    void monthBadgeFollowsTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QString badge = profileWatchDiaryMonthBadge(QDate(2024, 3, 5), language);
        // Some languages end a shortened month with a full stop, which depends on Qt's locale
        // data. Removing it lets the row hold either way.
        QTEST(badge.remove(u'.'), "month");
        // An invalid date gives an empty badge in each of the languages tested, so an undated row
        // shows no month.
        QCOMPARE(profileWatchDiaryMonthBadge(QDate(), language), QString());
    }

    void activityDateShowsTheTimeOnlyWhenGiven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // In May Madrid is two hours ahead of UTC, so 18:07 is shown as 20:07. The January row
        // below moves by one hour only.
        QTest::newRow("date and time") << u"2024-05-03 18:07:00"_s << u"03/05/2024 20:07"_s;
        // No time was given, so none is shown: a midnight time would suggest knowledge that the
        // text does not hold.
        QTest::newRow("date alone") << u"2024-05-03"_s << u"03/05/2024"_s;
        QTest::newRow("padded") << u"  2024-01-10 09:30:00 "_s << u"10/01/2024 10:30"_s;
        QTest::newRow("blank") << u"   "_s << QString();
        // Unreadable text comes back as written, whereas the watch label replaces it with "No
        // date".
        QTest::newRow("unreadable") << u"soon"_s << u"soon"_s;
    }
    void activityDateShowsTheTimeOnlyWhenGiven()
    {
        QFETCH(QString, text);
        QTEST(formatActivityDate(text), "shown");
    }

    // The inputs are what the host sets on the card. The expected columns cover whether the review
    // has a body, whether the date row appears, its text and the rating shown.
    void cardDateRowAndRating_data()
    {
        QTest::addColumn<QVariant>("review");
        QTest::addColumn<QVariant>("rating");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("hasBody");
        QTest::addColumn<bool>("showDateRow");
        QTest::addColumn<QString>("shownDate");
        QTest::addColumn<QVariant>("shownRating");
        const QVariant none = QVariant::fromValue(nullptr);
        const QVariant rated = QVariant::fromValue(review(5, u"<p>Fine</p>"_s, 7.0));
        QTest::newRow("rating with its time") << none << QVariant(8.5) << u"2024-05-03 18:07:00"_s << QString() << false
                                              << true << u"03/05/2024 20:07"_s << QVariant(8.5);
        // The label is trimmed and otherwise shown as given. It reads 5 March while the time would
        // give 3 May, so the row tells which of the two was used.
        QTest::newRow("label wins over the time")
            << none << QVariant(6.0) << u"2024-05-03 18:07:00"_s << u"  05/03/2024 "_s << false << true
            << u"05/03/2024"_s << QVariant(6.0);
        // The body hides only the date row; the date text itself is still worked out. With no
        // rating from the host, the review's 7.0 is shown.
        QTest::newRow("review body hides the date")
            << rated << none << u"2024-05-03"_s << QString() << true << false << u"03/05/2024"_s << QVariant(7.0);
        // Content made only of white space is no body, so the date row returns. The rating of that
        // review still counts.
        QTest::newRow("blank review shows the date")
            << QVariant::fromValue(review(6, u"  \n "_s, 4.0)) << none << u"2024-05-03"_s << QString() << false << true
            << u"03/05/2024"_s << QVariant(4.0);
        QTest::newRow("the host's rating wins")
            << rated << QVariant(9.0) << QString() << QString() << true << false << QString() << QVariant(9.0);
        // A rating of 0 means not rated, so the result is null and not the number 0.
        QTest::newRow("zero rating shows none")
            << none << QVariant(0.0) << QString() << QString() << false << false << QString() << none;
        QTest::newRow("nothing") << none << none << QString() << QString() << false << false << QString() << none;
    }
    void cardDateRowAndRating()
    {
        // Inside this slot the fetched variable hides the builder function of the same name.
        QFETCH(QVariant, review);
        QFETCH(QVariant, rating);
        QFETCH(QString, dateText);
        QFETCH(QString, label);
        QFETCH(QVariant, shownRating);
        UserProfileActivityCardState card;
        card.setReview(review);
        card.setRating(rating);
        card.setDateText(dateText);
        card.setLabel(label);
        QTEST(card.hasReviewBody(), "hasBody");
        QTEST(card.showDateRow(), "showDateRow");
        QTEST(card.shownDate(), "shownDate");
        QCOMPARE(card.shownRating().isNull(), shownRating.isNull());
        if (!shownRating.isNull())
            QCOMPARE(card.shownRating().toDouble(), shownRating.toDouble());
    }

    void editedReviewSurvivesRebuilds_data()
    {
        // The host's reviews in turn after an edit of review 5 ("Edited"): what the card shows after each.
        QTest::addColumn<QVariantList>("rebuilds");
        QTest::addColumn<QStringList>("shown");
        const QVariant none = QVariant::fromValue(nullptr);
        // The host may still hold the text from before the edit. While the id stays 5, its older
        // copies must not replace what the user has just written.
        QTest::newRow("same id keeps the edit")
            << QVariantList {reviewVariant(5, u"Old"_s), reviewVariant(5, u"Older"_s)}
            << QStringList {u"Edited"_s, u"Edited"_s};
        // Review 6 replaces the edit. Its second version is then held back as well: the card keeps
        // the first text it got for an id, even when nobody has edited it.
        QTest::newRow("another id replaces it")
            << QVariantList {reviewVariant(6, u"Other"_s), reviewVariant(6, u"Other again"_s)}
            << QStringList {u"Other"_s, u"Other"_s};
        // Setting no review also forgets the edit, so review 5 comes back with the host's text.
        QTest::newRow("none, then the same id again")
            << QVariantList {none, reviewVariant(5, u"Old"_s)} << QStringList {QString(), u"Old"_s};
    }
    void editedReviewSurvivesRebuilds()
    {
        QFETCH(QVariantList, rebuilds);
        QFETCH(QStringList, shown);
        UserProfileActivityCardState card;
        // The spy is connected before the first review is set, so the two signals expected below
        // are the first setting and the edit.
        QSignalSpy changes(&card, &UserProfileActivityCardState::reviewChanged);
        card.setReview(reviewVariant(5, u"Old"_s));
        QCOMPARE(card.shownReview()->contentHtml, u"Old"_s);
        card.reviewEdited(reviewVariant(5, u"Edited"_s));
        QCOMPARE(card.shownReview()->contentHtml, u"Edited"_s);
        QCOMPARE(changes.size(), 2);
        for (qsizetype i = 0; i < rebuilds.size(); ++i) {
            card.setReview(rebuilds.at(i));
            QCOMPARE(card.shownReview() ? card.shownReview()->contentHtml : QString(), shown.at(i));
        }
    }

    void rowsShowOneMonthHeaderPerRun()
    {
        UserProfileActivityRowsModel rows;
        // The tester is attached while the model is still empty, so it follows each later
        // insertion and removal and fails the test if the model breaks the rules for its signals.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto item = [](const std::optional<QString> &at, int id) { return QVariant::fromValue(watch(at, id)); };
        // The text among the watches is not a watch item and is dropped. Four of the five remain,
        // and the two appended below make six rows.
        rows.replaceItems({item(u"2024-04-01"_s, 1), item(u"2024-03-31"_s, 2), item(u"2024-03-12"_s, 3),
                           QVariant(u"not a watch"_s), item(std::nullopt, 4)});
        // Row 4 is undated like the last row before it, so it continues that run. The model has to
        // look back across the border between two loaded pages.
        rows.appendItems({item(u"0000-00-00 00:00:00"_s, 5), item(u"2024-02-02"_s, 6)});
        // Reads the header role from the model on each call, so the same helper serves before and
        // after a removal.
        const auto headers = [&rows] {
            QList<bool> flags;
            for (int i = 0; i < rows.rowCount(); ++i)
                flags.append(rows.index(i).data(UserProfileActivityRowsModel::ShowMonthHeaderRole).toBool());
            return flags;
        };
        QCOMPARE(rows.rowCount(), 6);
        // The months run April, March, March, undated, undated, February. A header stands wherever
        // the month differs from the row above, and the first row gets one as well.
        QCOMPARE(headers(), (QList<bool> {true, true, false, true, false, true}));
        QCOMPARE(rows.index(1).data(UserProfileActivityRowsModel::DiaryDayRole).toInt(), 31);
        QCOMPARE(rows.index(1).data(UserProfileActivityRowsModel::DiaryMonthRole).toString(), u"MAR"_s);
        // Day 0 stands for an undated row, since no real day has that number.
        QCOMPARE(rows.index(3).data(UserProfileActivityRowsModel::DiaryDayRole).toInt(), 0);
        QCOMPARE(rows.index(3).data(UserProfileActivityRowsModel::DateLabelRole).toString(), u"No date"_s);

        // Removing the first of March's run moves the header to the next March row.
        QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
        // Entry 2 goes and entry 3 takes its place at row 1. Its header role turns from false to
        // true with no change of its own data, so the model has to announce that row once.
        rows.removeItem(1);
        QCOMPARE(headers(), (QList<bool> {true, true, true, false, true}));
        QCOMPARE(changed.size(), 1);
        // Row 9 lies beyond the five rows, so the call must leave the model as it is.
        rows.removeItem(9);
        QCOMPARE(rows.rowCount(), 5);
        QCOMPARE(rows.entries().constFirst().id, 1);
    }
};

// The test class is defined in a .cpp file, so its moc output has to be included after it. Without
// that include its meta-object code would not be linked in.
REELMONDE_GUILESS_TEST_CASE(TestProfileTabKit)
#include "test_profile_tab_kit.moc"
