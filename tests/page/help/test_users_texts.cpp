/*
 * Checks the model behind the FAQ and changelog pages without opening a page. Each test fills a
 * fresh ExpandableTextListModel with setContent() and reads its rows back through the roles. One
 * test then tries setExpanded() with good, repeated and out-of-range rows and watches the change
 * signals.
 */
#include "page/help/expandable_text_list_model.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace Qt::StringLiterals;

using Content = ExpandableTextListModel::Content;

namespace {

// Reads one role of each row as text, so a bool role comes out as "true" or "false" and can be
// compared in a QStringList.
QStringList column(const ExpandableTextListModel &model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row).data(role).toString());
    return values;
}

} // namespace

class TestUsersTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    void entries_data()
    {
        QTest::addColumn<Content>("content");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("firstBody");
        QTest::addColumn<QStringList>("expanded");

        QTest::newRow("questions") << Content::Faq
                                   << QStringList {u"What is Reelmonde?"_s, u"Can movies and series be watched?"_s,
                                                   u"How do I delete my account?"_s}
                                   << QStringList {u"It is an application with a database of movies"_s}
                                   << QStringList {u"false"_s, u"false"_s, u"false"_s};
        QTest::newRow("change log") << Content::ChangeLog << QStringList {u"v1.0.0"_s}
                                    << QStringList {u"\u00B7Initial version of Reelmonde."_s}
                                    << QStringList {u"true"_s};
    }
    void entries()
    {
        QFETCH(Content, content);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, firstBody);
        QFETCH(QStringList, expanded);
        ExpandableTextListModel model;
        // Attached before setContent(), so the change that fills the model is checked against the
        // item model rules too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setContent(content);
        QCOMPARE(column(model, ExpandableTextListModel::TitleRole), titles);
        // Only the start of the first body is compared, so firstBody needs at least one element.
        QVERIFY(model.index(0).data(ExpandableTextListModel::BodyRole).toString().startsWith(firstBody.constFirst()));
        QCOMPARE(column(model, ExpandableTextListModel::ExpandedRole), expanded);
    }

    void expandingOneLeavesTheOthers()
    {
        ExpandableTextListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setContent(Content::Faq);
        // Made after setContent(), so it counts only what setExpanded() emits.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setExpanded(1, true);
        QCOMPARE(column(model, ExpandableTextListModel::ExpandedRole),
                 (QStringList {u"false"_s, u"true"_s, u"false"_s}));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.constFirst().at(0).toModelIndex().row(), 1);
        // Row 1 is already open, and rows 3 and -1 lie outside the three questions 0 to 2. None of
        // these calls may emit dataChanged, so the count stays at 1.
        model.setExpanded(1, true);
        model.setExpanded(3, true);
        model.setExpanded(-1, true);
        QCOMPARE(changes.size(), 1);
        model.setExpanded(1, false);
        QCOMPARE(column(model, ExpandableTextListModel::ExpandedRole),
                 (QStringList {u"false"_s, u"false"_s, u"false"_s}));
    }

    // Two questions that read alike in some language stay two entries.
    void entriesAreKeptByMessageKey()
    {
        ExpandableTextListModel model;
        model.setContent(Content::Faq);
        // The keys do not depend on the loaded language, so they tell entries apart even where the
        // titles match.
        QCOMPARE(column(model, ExpandableTextListModel::TitleKeyRole),
                 (QStringList {u"faq1Question"_s, u"faq2Question"_s, u"faq3Question"_s}));
    }
};

REELMONDE_GUILESS_TEST_CASE(TestUsersTexts)
#include "test_users_texts.moc"
