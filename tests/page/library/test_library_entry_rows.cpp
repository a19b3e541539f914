/*
 * Checks how a flat list of cards is cut into rows of a given column count, and which model
 * signals each change sends. The data-driven test fills a list model, attaches the rows model,
 * makes one change and compares both the resulting rows and the recorded signals as text. A second
 * test covers a rows model that outlives its list.
 */
#include "page/library/library_entry_list_model.h"
#include "page/library/library_entry_rows_model.h"
#include "support/test_case.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Ids and titles count up from `first`; a count of 0 gives an empty list, which the case that
// starts without cards uses.
QList<LibraryEntry> cards(int first, int count)
{
    QList<LibraryEntry> result;
    for (int i = 0; i < count; ++i) {
        LibraryEntry card;
        card.id = first + i;
        card.title = u"Entry %1"_s.arg(first + i);
        result.append(card);
    }
    return result;
}

// Each row's card ids, as "1 2 3|4 5".
QString rowsText(const LibraryEntryRowsModel &rows)
{
    QStringList text;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex index = rows.index(row);
        QStringList ids;
        for (const QVariant &card : rows.data(index, LibraryEntryRowsModel::RowEntriesRole).toList())
            ids.append(QString::number(card.value<LibraryEntry>().id));
        const int first = rows.data(index, LibraryEntryRowsModel::FirstIndexRole).toInt();
        // The first index counts from 0 and the ids from 1, so a row's first id must be its first
        // index plus one: with three columns, row 1 starts at index 3 with id 4. A mismatch is
        // returned as text, so the caller's comparison fails and shows it.
        if (!ids.isEmpty() && ids.constFirst().toInt() != first + 1)
            return u"row %1 starts at %2"_s.arg(row).arg(first);
        text.append(ids.join(u' '));
    }
    return text.join(u'|');
}

} // namespace

class TestLibraryEntryRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What a change of the cards or the column count does to the rows, and how the view hears of it: a
    // further page fills the last row and adds rows, a new column count adds or removes rows at the end
    // (the view keeps its place), a new first page replaces every row.
    void rowsFollowTheCards_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QString>("rowsAfter");
        QTest::addColumn<QString>("heard");

        // Two full rows stay untouched, so only the new rows 2 and 3 are announced.
        QTest::newRow("a page after full rows")
            << 4 << 2 << u"append"_s << 3 << u"1 2|3 4|5 6|7"_s << u"inserted 2-3"_s;
        // Five cards in three columns leave row 1 holding 4 and 5. The next page puts 6 there,
        // which is the change, and 7 to 9 form the inserted row 2.
        QTest::newRow("a page after a partial row")
            << 5 << 3 << u"append"_s << 4 << u"1 2 3|4 5 6|7 8 9"_s << u"changed 1-1, inserted 2-2"_s;
        QTest::newRow("a page that only fills the last row")
            << 4 << 3 << u"append"_s << 2 << u"1 2 3|4 5 6"_s << u"changed 1-1"_s;
        QTest::newRow("a first page into none") << 0 << 3 << u"append"_s << 4 << u"1 2 3|4"_s << u"inserted 0-1"_s;
        // Five cards need two rows at three columns and three at two. The new last row is
        // announced first, then the rows that were there already and now hold other cards.
        QTest::newRow("fewer columns") << 5 << 3 << u"columns"_s << 2 << u"1 2|3 4|5"_s
                                       << u"inserted 2-2, changed 0-1"_s;
        QTest::newRow("more columns") << 5 << 2 << u"columns"_s << 4 << u"1 2 3 4|5"_s << u"removed 2-2, changed 0-1"_s;
        QTest::newRow("the same rows, wider") << 4 << 3 << u"columns"_s << 2 << u"1 2|3 4"_s << u"changed 0-1"_s;
        QTest::newRow("no columns counts as one")
            << 2 << 2 << u"columns"_s << 0 << u"1|2"_s << u"inserted 1-1, changed 0-0"_s;
        // The three old rows are removed before the two new ones are inserted, and no model reset
        // is sent.
        QTest::newRow("a new first page")
            << 5 << 2 << u"replace"_s << 3 << u"1 2|3"_s << u"removed 0-2, inserted 0-1"_s;
    }
    void rowsFollowTheCards()
    {
        QFETCH(int, loaded);
        QFETCH(int, columns);
        QFETCH(QString, change);
        QFETCH(int, amount);
        QFETCH(QString, rowsAfter);
        QFETCH(QString, heard);

        LibraryEntryListModel entries;
        entries.replace(cards(1, loaded));
        LibraryEntryRowsModel rows;
        // Checks the model's consistency on its own whenever the model signals a change, and
        // reports a violation as a test failure.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setColumns(columns);
        rows.setEntries(&entries);

        QStringList notices;
        // The signals are connected only after the model is filled, so the notices hold just what
        // the tested change caused, in the order sent.
        connect(&rows, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
            notices.append(u"inserted %1-%2"_s.arg(first).arg(last));
        });
        connect(&rows, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex &, int first, int last) {
            notices.append(u"removed %1-%2"_s.arg(first).arg(last));
        });
        connect(&rows, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &from, const QModelIndex &to) {
            notices.append(u"changed %1-%2"_s.arg(from.row()).arg(to.row()));
        });
        // No case expects a reset, so one would show up in the notices and fail the comparison.
        connect(&rows, &QAbstractItemModel::modelReset, this, [&] { notices.append(u"reset"_s); });

        if (change == u"append"_s)
            entries.append(cards(loaded + 1, amount));
        else if (change == u"columns"_s)
            rows.setColumns(amount);
        else
            entries.replace(cards(1, amount));

        QCOMPARE(rowsText(rows), rowsAfter);
        QCOMPARE(notices.join(u", "_s), heard);
        QCOMPARE(rows.property("count").toInt(), rows.rowCount());
    }

    // Rows of cards that are gone read as nothing rather than as another page's cards.
    void rowsWithoutCards()
    {
        // No column count is set here, and three cards then give three rows, so the default is one
        // column.
        LibraryEntryRowsModel rows;
        QCOMPARE(rows.rowCount(), 0);
        {
            LibraryEntryListModel entries;
            entries.replace(cards(1, 3));
            rows.setEntries(&entries);
            QCOMPARE(rows.rowCount(), 3);
        }
        // The list has just been destroyed while the rows model still exists; the model has to
        // notice and drop to no rows.
        QCOMPARE(rows.rowCount(), 0);
        // The static count follows the same limits: zero columns count as one, and a negative
        // number of cards gives no rows.
        QCOMPARE(LibraryEntryRowsModel::rowsFor(7, 0), 7);
        QCOMPARE(LibraryEntryRowsModel::rowsFor(-1, 3), 0);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestLibraryEntryRows)
#include "test_library_entry_rows.moc"
