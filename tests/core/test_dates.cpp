/*
 * Checks how UTC date texts turn into local time, how dates and message times are formatted, and
 * how an age follows from a birthday. The rows of a _data slot feed the slot of the same name,
 * which runs once per row. Where the result depends on the time zone, a row carries one result for
 * each zone and the zone of the running process picks between them. The current day or moment is
 * passed in as an argument, so results do not change with the day of the run.
 */
#include "core/app_state.h"
#include "core/date_helpers.h"
#include "support/test_case.h"

#include <QTest>

using namespace Qt::StringLiterals;
// Runs with TZ one hour east of UTC and five hours west of it.
class TestDates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void convertUtcToLocal_data();
    void convertUtcToLocal();
    void formatDate_data();
    void formatDate();
    void messageTimestamp();
    void age_data();
    void age();

private:
    std::unique_ptr<AppState> _state;
};

// Tells the two zones apart by the local offset at one fixed moment: +3600 seconds in the east,
// -18000 in the west. An offset of zero would count as west.
static bool east()
{
    return QDateTime(QDate(2024, 3, 5), QTime(10, 0)).offsetFromUtc() > 0;
}

// Qt Test calls this before each test function and again before each data row, so every run gets a
// fresh AppState. The new state is built before the assignment destroys the old one, so both exist
// for a moment.
void TestDates::init()
{
    _state = std::make_unique<AppState>(AppConfig::defaults());
}

void TestDates::convertUtcToLocal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("eastResult");
    QTest::addColumn<QString>("westResult");
    QTest::newRow("space form") << u"2024-03-05 10:00:00"_s << u"2024-03-05T11:00:00.000"_s
                                << u"2024-03-05T05:00:00.000"_s;
    QTest::newRow("explicit +00:00") << u"2024-03-05T10:00:00+00:00"_s << u"2024-03-05T11:00:00.000"_s
                                     << u"2024-03-05T05:00:00.000"_s;
    // All six digits of the fraction survive, while input without a fraction gets .000. In the
    // east 23:30 also crosses into 6 March.
    QTest::newRow("microseconds") << u"2024-03-05T23:30:00.123456Z"_s << u"2024-03-06T00:30:00.123456"_s
                                  << u"2024-03-05T18:30:00.123456"_s;
    // 24:30 on 5 March means 00:30 UTC on 6 March, hence 01:30 on the 6th in the east and 19:30 on
    // the 5th in the west.
    QTest::newRow("rollover") << u"2024-03-05 24:30:00"_s << u"2024-03-06T01:30:00.000"_s
                              << u"2024-03-05T19:30:00.000"_s;
    QTest::newRow("date only stays") << u"2024-03-05"_s << u"2024-03-05"_s << u"2024-03-05"_s;
    QTest::newRow("not a date") << u"yesterday"_s << u"yesterday"_s << u"yesterday"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestDates::convertUtcToLocal()
{
    QFETCH(QString, text);
    QFETCH(QString, eastResult);
    QFETCH(QString, westResult);
    // The leading :: reaches the free function, which the slot of the same name hides inside the
    // class.
    QCOMPARE(::convertUtcToLocal(text), east() ? eastResult : westResult);
}

void TestDates::formatDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("showTime");
    QTest::addColumn<QString>("expected");
    QTest::newRow("iso local") << u"2024-03-05T11:00:00.000"_s << u"dd/MM/yyyy"_s << false << u"05/03/2024"_s;
    QTest::newRow("with time") << u"2024-03-05T11:00:00.000"_s << u"dd/MM/yyyy"_s << true << u"05/03/2024 11:00"_s;
    QTest::newRow("day first input") << u"05/03/2024"_s << u"yyyy-MM-dd"_s << false << u"2024-03-05"_s;
    QTest::newRow("trailing text") << u"05/03/2024 extra"_s << u"MM-dd-yyyy"_s << false << u"03-05-2024"_s;
    // The Z is accepted but causes no shift: 11:00Z prints as 11:00 in both zones.
    QTest::newRow("zone shows UTC clock")
        << u"2024-03-05T11:00:00Z"_s << u"dd/MM/yyyy"_s << true << u"05/03/2024 11:00"_s;
    QTest::newRow("unreadable") << u"soon"_s << u"dd/MM/yyyy"_s << false << u"soon"_s;
    QTest::newRow("empty") << QString() << u"dd/MM/yyyy"_s << false << QString();
}

void TestDates::formatDate()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, showTime);
    QFETCH(QString, expected);
    QCOMPARE(::formatDate(text, pattern, showTime, QLocale(u"en"_s)), expected);
}

void TestDates::messageTimestamp()
{
    const QDateTime now(QDate(2024, 3, 5), QTime(18, 0));
    QCOMPARE(formatMessageTimestamp(QDateTime(QDate(2024, 3, 5), QTime(9, 7)), now), u"09:07"_s);
    // 23:59 is only 18 hours and 1 minute before now, yet the date is shown: the calendar day
    // decides, not the elapsed time.
    QCOMPARE(formatMessageTimestamp(QDateTime(QDate(2024, 3, 4), QTime(23, 59)), now), u"04/03/2024 23:59"_s);
}

void TestDates::age_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");
    QTest::newRow("day before birthday") << u"2000-12-31"_s << QString() << QDate(2024, 12, 30) << u"23"_s;
    QTest::newRow("birthday") << u"2000-12-31"_s << QString() << QDate(2024, 12, 31) << u"24"_s;
    QTest::newRow("future") << u"2030-01-01"_s << QString() << QDate(2024, 12, 31) << u"?"_s;
    // The difference in years is 0 here, and that gives the same "?" as a birthday in the future.
    QTest::newRow("this year") << u"2024-01-01"_s << QString() << QDate(2024, 12, 31) << u"?"_s;
    QTest::newRow("empty") << u"  "_s << QString() << QDate(2024, 12, 31) << u"?"_s;
    QTest::newRow("pattern strict") << u"31/12/2000"_s << u"dd/MM/yyyy"_s << QDate(2024, 12, 31) << u"24"_s;
    // The dashes do not match the slashes of the pattern, but the order day, month, year still
    // applies.
    QTest::newRow("pattern loose") << u"31-12-2000"_s << u"dd/MM/yyyy"_s << QDate(2024, 12, 31) << u"24"_s;
    QTest::newRow("garbage") << u"abc"_s << u"dd/MM/yyyy"_s << QDate(2024, 12, 31) << u"?"_s;
}

void TestDates::age()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    const std::optional<QString> inputFormat = format.isEmpty() ? std::nullopt : std::optional<QString>(format);
    QCOMPARE(formatAgeFromBirthday(text, inputFormat, today), expected);
}

REELMONDE_GUILESS_TEST_CASE(TestDates)
#include "test_dates.moc"
