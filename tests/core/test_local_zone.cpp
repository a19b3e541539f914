#include "core/local_zone.h"
#include "support/test_case.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Runs in a zone with daylight saving: the process's zone must give the very text QDateTime's own local
// time gives, on both sides of each change and far from today.
class TestLocalZone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesQtLocalTime_data();
    void matchesQtLocalTime();
    void followsEveryChangeInTurn();
    void invalidGivesEmpty();
};

void TestLocalZone::matchesQtLocalTime_data()
{
    QTest::addColumn<QDateTime>("instant");
    const auto utc = [](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    QTest::newRow("winter") << utc(2024, 1, 15, 12, 0, 0);
    QTest::newRow("just before spring change") << utc(2024, 3, 31, 0, 59, 59, 999);
    QTest::newRow("spring change") << utc(2024, 3, 31, 1, 0, 0);
    QTest::newRow("just before autumn change") << utc(2024, 10, 27, 0, 59, 59);
    QTest::newRow("autumn change") << utc(2024, 10, 27, 1, 0, 0);
    QTest::newRow("new year's eve to new year") << utc(2023, 12, 31, 23, 30, 0, 5);
    QTest::newRow("leap day") << utc(2024, 2, 29, 23, 59, 59);
    QTest::newRow("before the epoch") << utc(1950, 7, 1, 10, 0, 0);
    QTest::newRow("far future") << utc(2100, 8, 1, 22, 15, 0);
    QTest::newRow("with an offset of its own") << QDateTime(QDate(2024, 6, 1), QTime(9, 0), QTimeZone(-5 * 3600));
}

void TestLocalZone::matchesQtLocalTime()
{
    QFETCH(QDateTime, instant);
    QCOMPARE(LocalZone::isoText(instant), instant.toLocalTime().toString(Qt::ISODateWithMs));
}

// Instants a few hours apart over three years, forwards and then backwards: each change of the offset is
// seen from both sides, whatever instant came before it.
void TestLocalZone::followsEveryChangeInTurn()
{
    const QDateTime first(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime last(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    constexpr qint64 step = (3 * 3600 + 17 * 60 + 11) * 1000;
    const qint64 firstMs = first.toMSecsSinceEpoch();
    const qint64 lastMs = last.toMSecsSinceEpoch();
    QList<qint64> instants;
    for (qint64 ms = firstMs; ms < lastMs; ms += step)
        instants.append(ms);
    for (qint64 ms = lastMs; ms > firstMs; ms -= step)
        instants.append(ms);
    for (const qint64 ms : std::as_const(instants)) {
        const QDateTime instant = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        const QString expected = instant.toLocalTime().toString(Qt::ISODateWithMs);
        const QString text = LocalZone::isoText(instant);
        if (text != expected)
            QFAIL(qPrintable(u"%1 gives %2, not %3"_s.arg(instant.toString(Qt::ISODateWithMs), text, expected)));
    }
}

void TestLocalZone::invalidGivesEmpty()
{
    QCOMPARE(LocalZone::isoText(QDateTime()), QString());
}

REELMONDE_APPLESS_TEST_CASE(TestLocalZone)
#include "test_local_zone.moc"
