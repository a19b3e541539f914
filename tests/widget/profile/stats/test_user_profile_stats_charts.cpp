/*
 * Pins the statistics tab's formatting and geometry rules by calling static helpers directly, with
 * no window or site. Nearly every test is a table: a _data function lists inputs with expected
 * results, and the function of the same name runs once per row and compares by column name. Many
 * rows sit in pairs on either side of a threshold, so they show where a rule changes. The expected
 * texts are English and depend on the string table loaded once before all tests.
 */
#include "generated/s.h"
#include "support/test_case.h"
#include "utils/profile_stats_breakdown_labels.h"
#include "widget/profile/stats/user_profile_stats_charts.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using Charts = UserProfileStatsCharts;
using Taxonomy = StatsBreakdownTaxonomy;

// The statistics tab's value rules without a window: durations, the activity average, the chart geometry, the
// axis row, the metric rows' compact mode, month names and the breakdown rows' labels.
class TestUserProfileStatsCharts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The taxonomy test passes no language and the other texts take none either, so they rely on
    // this load.
    void initTestCase() { S::load(u"en"_s); }
    // Qt Test forgets these patterns after each test function, so they are set again here; any
    // warning then fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    // The minutes column is a QVariant because an int could not express an absent value.
    void durations_data()
    {
        QTest::addColumn<QVariant>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << QVariant() << u"—"_s;
        // Zero and negative minutes read the same as an absent value: a dash, not "0 h".
        QTest::newRow("none") << QVariant(0) << u"—"_s;
        QTest::newRow("negative") << QVariant(-90) << u"—"_s;
        QTest::newRow("29 minutes") << QVariant(29) << u"—"_s;
        // Hours are rounded to the nearest whole. 30 / 60 is 0.5 and becomes 1, while 29 / 60 is
        // about 0.48, rounds to 0 and so shows the dash.
        QTest::newRow("30 minutes, a half rounds up") << QVariant(30) << u"1 h"_s;
        QTest::newRow("90 minutes") << QVariant(90) << u"2 h"_s;
        // 89 / 60 is about 1.48 and rounds down, where 90 minutes give 1.5 and round up to 2.
        QTest::newRow("89 minutes") << QVariant(89) << u"1 h"_s;
        // 60000 / 60 is 1000, written without a thousands separator.
        QTest::newRow("a long year") << QVariant(60 * 1000) << u"1000 h"_s;
    }
    void durations()
    {
        QFETCH(QVariant, minutes);
        // An invalid QVariant becomes nullopt; a plain toInt() would turn it into 0 and lose the
        // difference between the first two rows.
        const std::optional<int> value = minutes.isValid() ? std::optional<int>(minutes.toInt()) : std::nullopt;
        QTEST(Charts::formatDuration(value), "text");
    }

    void activityAverage_data()
    {
        QTest::addColumn<int>("logs");
        QTest::addColumn<int>("buckets");
        QTest::addColumn<QString>("subtitle");
        // Logs divided by buckets with at most one decimal: 10 / 4 is 2.5, 12 / 4 drops the
        // decimal and reads 3, and 10 / 3 is cut to 3.3.
        QTest::newRow("10 over 4") << 10 << 4 << u"Avg: 2.5"_s;
        QTest::newRow("12 over 4, whole") << 12 << 4 << u"Avg: 3"_s;
        QTest::newRow("10 over 3") << 10 << 3 << u"Avg: 3.3"_s;
        // Without buckets there is nothing to divide by, and without logs an average says nothing;
        // both give no subtitle.
        QTest::newRow("no buckets") << 10 << 0 << QString();
        QTest::newRow("no logs") << 0 << 31 << QString();
    }
    void activityAverage()
    {
        QFETCH(int, logs);
        QFETCH(int, buckets);
        // value_or() folds a missing label into an empty one, which is what the last two rows
        // expect.
        QTEST(Charts::watchActivityAverageLabel(logs, buckets).value_or(QString()), "subtitle");
    }

    void activityBarHeights_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<qreal>>("heights");
        // The largest count gets the full height of 84 and the others their share: 5 / 10 * 84 is
        // 42. An empty bucket still gets a stub of 2.
        QTest::newRow("0, 5, 10") << QList<int> {0, 5, 10} << QList<qreal> {2, 42, 84};
        // 1 / 1000 * 84 is about 0.08, so it is raised to 4, which keeps it taller than the stub
        // of an empty bucket.
        QTest::newRow("1 beside 1000: the small one clamped up") << QList<int> {1, 1000} << QList<qreal> {4, 84};
        // The largest count is 0 here, so the share must not be computed by dividing by it.
        QTest::newRow("all empty") << QList<int> {0, 0} << QList<qreal> {2, 2};
    }
    void activityBarHeights()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QList<qreal>, heights);
        // max_element() on an empty list returns the end, which must not be dereferenced.
        const int max = counts.isEmpty() ? 0 : *std::max_element(counts.cbegin(), counts.cend());
        QList<qreal> computed;
        for (const int count : counts)
            computed.append(Charts::activityBarHeight(count, max));
        QCOMPARE(computed, heights);
    }

    void axisRowHeight_data()
    {
        QTest::addColumn<int>("buckets");
        QTest::addColumn<qreal>("height");
        QTest::newRow("none") << 0 << qreal(0);
        QTest::newRow("12 months") << 12 << qreal(16);
        // 14 buckets are the last to fit the lower row of 16; from 15 on the row is 28 high. No
        // buckets take no height.
        QTest::newRow("14") << 14 << qreal(16);
        QTest::newRow("15") << 15 << qreal(28);
        QTest::newRow("31 days") << 31 << qreal(28);
    }
    void axisRowHeight()
    {
        QFETCH(int, buckets);
        QTEST(Charts::axisRowHeight(buckets), "height");
    }

    // The bar's width is count / max * area, at least 28 but never more than the area. From a
    // width of 36 the number goes inside, its edge 6 before the bar's end; below that it stands 4
    // after the end.
    void breakdownBars_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("max");
        QTest::addColumn<qreal>("area");
        QTest::addColumn<bool>("hasBar");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<qreal>("numberEdge");
        QTest::newRow("the largest fills the area")
            << 100 << 100 << qreal(300) << true << qreal(300) << true << qreal(294);
        // 1 / 100 * 300 is 3, raised to 28; the number then stands at 28 + 4 = 32.
        QTest::newRow("1 of 100: the least width, the number after it")
            << 1 << 100 << qreal(300) << true << qreal(28) << false << qreal(32);
        // 36 / 100 * 100 is exactly 36, so the limit itself still counts as inside, with the edge
        // at 36 - 6 = 30.
        QTest::newRow("exactly 36 wide: inside") << 36 << 100 << qreal(100) << true << qreal(36) << true << qreal(30);
        // 359 / 1000 * 100 is 35.9, just under the limit, so the edge lies at 35.9 + 4 = 39.9.
        QTest::newRow("35.9 wide: outside") << 359 << 1000 << qreal(100) << true << qreal(35.9) << false << qreal(39.9);
        // The area wins over the least width: 28 is cut to 20, and the number lands at 24, beyond
        // the area.
        QTest::newRow("never wider than a narrow area")
            << 1 << 100 << qreal(20) << true << qreal(20) << false << qreal(24);
        QTest::newRow("no count: the bare track") << 0 << 100 << qreal(300) << false << qreal(0) << false << qreal(0);
    }
    void breakdownBars()
    {
        QFETCH(int, count);
        QFETCH(int, max);
        QFETCH(qreal, area);
        // A key absent from the map reads as false or 0, the same values the row without a count
        // expects.
        const QVariantMap bar = Charts::breakdownBar(count, max, area);
        QTEST(bar.value(u"hasBar"_s).toBool(), "hasBar");
        QTEST(bar.value(u"barWidth"_s).toReal(), "width");
        QTEST(bar.value(u"numberInside"_s).toBool(), "inside");
        QTEST(bar.value(u"numberEdge"_s).toReal(), "numberEdge");
    }

    void metricRowsOfFourAreCompact()
    {
        QVERIFY(!Charts::metricsCompact(2));
        QVERIFY(!Charts::metricsCompact(3));
        QVERIFY(Charts::metricsCompact(4));
    }

    // One row per view, tying together three lookups that must agree: the dimension's name, the
    // label column's width and the text for an empty result.
    void viewsTable_data()
    {
        QTest::addColumn<Charts::View>("view");
        QTest::addColumn<QString>("dimension");
        QTest::addColumn<qreal>("labelWidth");
        QTest::addColumn<QString>("empty");
        // Activity is no breakdown, so it has neither a dimension nor a label column.
        QTest::newRow("activity") << Charts::View::Activity << QString() << qreal(0) << u"No data in this period"_s;
        QTest::newRow("type") << Charts::View::Type << u"type"_s << qreal(76) << u"No data in this period"_s;
        // From here on the empty text names the missing attribute, since titles may have been
        // watched without carrying it; activity and type use the general text.
        QTest::newRow("genre") << Charts::View::Genre << u"genre"_s << qreal(72)
                               << u"Watched titles have no genres assigned"_s;
        QTest::newRow("subgenre") << Charts::View::Subgenre << u"subgenre"_s << qreal(72)
                                  << u"Watched titles have no subgenres assigned"_s;
        QTest::newRow("country") << Charts::View::Country << u"country"_s << qreal(100)
                                 << u"Watched titles have no country assigned"_s;
        QTest::newRow("director") << Charts::View::Director << u"director"_s << qreal(110)
                                  << u"Watched titles have no directors listed"_s;
        QTest::newRow("cast") << Charts::View::Cast << u"cast"_s << qreal(110)
                              << u"Watched titles have no cast listed"_s;
    }
    void viewsTable()
    {
        QFETCH(Charts::View, view);
        QTEST(Charts::dimension(view), "dimension");
        QTEST(Charts::breakdownLabelWidth(view), "labelWidth");
        QTEST(Charts::breakdownEmptyText(view), "empty");
    }

    void activityTexts_data()
    {
        QTest::addColumn<QString>("granularity");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<QString>("tooltip");
        // A day's axis text and tooltip come from the bucket's label "3", not from its date key.
        QTest::newRow("day") << u"day"_s << u"2024-05-03"_s << u"3"_s << u"By day"_s << u"3"_s << u"Day 3: 4 watches"_s;
        // A month's name is made from the key: "2024-05" gives May, and the label "5" is not used.
        QTest::newRow("month") << u"month"_s << u"2024-05"_s << u"5"_s << u"By month"_s << u"May"_s
                               << u"May: 4 watches"_s;
        // A key that cannot be split at a dash is shown as it is.
        QTest::newRow("month, key without a dash")
            << u"month"_s << u"spring"_s << u"5"_s << u"By month"_s << u"spring"_s << u"spring: 4 watches"_s;
        // With a dash but no readable number after it, the month falls back to January rather than
        // to the label.
        QTest::newRow("month, unreadable month")
            << u"month"_s << u"2024-xx"_s << u"?"_s << u"By month"_s << u"January"_s << u"January: 4 watches"_s;
        QTest::newRow("year") << u"year"_s << u"2023"_s << u"2023"_s << u"By year"_s << u"2023"_s
                              << u"Year 2023: 4 watches"_s;
        // Key and label differ in case here, so "W1" in the results shows that the label is used,
        // as for days.
        QTest::newRow("unknown granularity reads as days")
            << u"week"_s << u"w1"_s << u"W1"_s << u"By day"_s << u"W1"_s << u"Day W1: 4 watches"_s;
    }
    void activityTexts()
    {
        QFETCH(QString, granularity);
        QFETCH(QString, key);
        QFETCH(QString, label);
        const ProfileActivityBucket bucket {key, label, 4};
        QTEST(Charts::chartTitle(granularity), "title");
        QTEST(Charts::chartAxisLabel(granularity, bucket), "axis");
        QTEST(Charts::chartTooltip(granularity, bucket), "tooltip");
    }

    // The hint follows the loaded result's own period; a range of the site is shown only with both ends.
    void periodHints_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("hint");
        // The period decides first: "all" keeps its own text although both ends are given.
        QTest::newRow("all, even with a range")
            << u"all"_s << u"2024-01-01"_s << u"2024-12-31"_s << u"All logged activity"_s;
        QTest::newRow("year") << u"year"_s << QString() << QString() << u"From January 1 through today"_s;
        QTest::newRow("month") << u"month"_s << QString() << QString() << u"From the 1st through today this month"_s;
        // An end of blanks counts as missing, so the general text for the month is used.
        QTest::newRow("month, one end blank")
            << u"month"_s << u"2024-05-01"_s << u"  "_s << u"From the 1st through today this month"_s;
        // An unknown period reads as a month.
        QTest::newRow("unknown period") << u"week"_s << QString() << QString()
                                        << u"From the 1st through today this month"_s;
    }
    void periodHints()
    {
        QFETCH(QString, period);
        QFETCH(QString, start);
        QFETCH(QString, end);
        UserProfileWatchStats stats;
        stats.period = period;
        // A null column leaves the field as it was constructed, whereas the two blanks of the row
        // above are passed on as a value.
        if (!start.isNull())
            stats.rangeStart = start;
        if (!end.isNull())
            stats.rangeEnd = end;
        QTEST(Charts::periodRangeHint(stats), "hint");
    }

    // Month names follow the interface language, whatever the system locale.
    void monthNamesFollowTheInterfaceLanguage()
    {
        // A default-constructed QLocale holds the current default, kept here so that it can be put
        // back for the tests that follow.
        const QLocale system;
        // German differs for both months tested, Mai and März, so a name taken from the default
        // locale would show.
        QLocale::setDefault(QLocale(u"de"_s));
        QCOMPARE(Charts::monthNameFromYm(u"2024-05"_s), u"May"_s);
        // Months count from 1, so 3 is March.
        QCOMPARE(Charts::monthLabel(3), u"March"_s);
        // A language given explicitly takes precedence over the loaded one.
        QCOMPARE(Charts::monthNameFromYm(u"2024-05"_s, u"es"_s), u"mayo"_s);
        QLocale::setDefault(system);
    }

    void countryLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        // The prefix expected wherever the label is recognised as a country; unrecognised labels
        // are expected without it.
        const QString spain = QString::fromUtf8("\xF0\x9F\x87\xAA\xF0\x9F\x87\xB8");
        QTest::newRow("code in upper case") << u"ES"_s << u"en"_s << spain + u" Spain"_s;
        QTest::newRow("code in lower case") << u"es"_s << u"en"_s << spain + u" Spain"_s;
        QTest::newRow("code with blanks") << u" es "_s << u"en"_s << spain + u" Spain"_s;
        QTest::newRow("in the interface language") << u"ES"_s << u"fr"_s << spain + u" Espagne"_s;
        // A country's name is recognised as well as its code, and gets the same prefix.
        QTest::newRow("a name") << u"Spain"_s << u"en"_s << spain + u" Spain"_s;
        // An unknown label loses its outer blanks but keeps its case.
        QTest::newRow("no country, case kept") << u"  Atlantis  "_s << u"en"_s << u"Atlantis"_s;
        // Two letters alone do not make a country code: the label comes back without a prefix and
        // not in capitals.
        QTest::newRow("two letters of no country") << u"qx"_s << u"en"_s << u"qx"_s;
        QTest::newRow("dash") << u"—"_s << u"en"_s << u"—"_s;
        QTest::newRow("empty") << u""_s << u"en"_s << u""_s;
    }
    void countryLabels()
    {
        QFETCH(QString, label);
        QFETCH(QString, language);
        QTEST(localizedStatsBreakdownLabel(Taxonomy::Country, label, language), "shown");
    }

    void taxonomyLabels_data()
    {
        QTest::addColumn<Taxonomy>("taxonomy");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        // The slugs are Spanish, and the shown text comes from the interface language.
        QTest::newRow("category slug") << Taxonomy::Category << u"cortometraje"_s << u"Short film"_s;
        QTest::newRow("genre slug") << Taxonomy::Genre << u"ciencia-ficcion"_s << u"Science fiction"_s;
        // Slugs match whatever their case, and the next row shows that a display name is accepted
        // too.
        QTest::newRow("genre slug in capitals") << Taxonomy::Genre << u"DRAMA"_s << u"Drama"_s;
        QTest::newRow("genre by its name") << Taxonomy::Genre << u"Drama"_s << u"Drama"_s;
        QTest::newRow("subgenre slug") << Taxonomy::Subgenre << u"cine-experimental"_s << u"Experimental cinema"_s;
        QTest::newRow("style slug") << Taxonomy::Style << u"liveaction"_s << u"Live Action"_s;
        // A term without a translation is shown as it came, only trimmed, so new terms from the
        // site remain readable.
        QTest::newRow("unknown term, trimmed") << Taxonomy::Genre << u" Mumblecore "_s << u"Mumblecore"_s;
        QTest::newRow("dash") << Taxonomy::Subgenre << u"—"_s << u"—"_s;
    }
    void taxonomyLabels()
    {
        QFETCH(Taxonomy, taxonomy);
        QFETCH(QString, label);
        QTEST(localizedStatsBreakdownLabel(taxonomy, label), "shown");
    }
};

REELMONDE_TEST_CASE(TestUserProfileStatsCharts)
#include "test_user_profile_stats_charts.moc"
