/*
 * Checks the catalogue that turns a ledger reference into a group id, a display label, a value for
 * the filter query and two decisions about links. The English strings are loaded once before the
 * first test, and the expected labels depend on that load. References and group ids are separate
 * vocabularies: several references or older aliases may lead to one group, and an id such as
 * link_click has a label without being a known reference.
 */
#include "core/mycred_ticket_ref_catalog.h"
#include "generated/s.h"
#include "support/test_case.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The ledger's references, their groups and labels, the filter's query values and the two link rules.
class TestTicketRefCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { S::load(u"en"_s); }
    // init() runs before each test function and data row, and failOnWarning lasts only for the
    // test then running, so it is set again every time.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    // An empty group column stands for no group, because the test folds a missing optional into an
    // empty string.
    void activityLabels_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("label");
        QTest::newRow("blanks around") << u" transfer "_s << u"transfer"_s << u"Transfer"_s;
        // Blanks are trimmed but case counts. Transfer is therefore unknown, has no group, and is
        // quoted as written in the label.
        QTest::newRow("case kept") << u"Transfer"_s << QString() << u"Other activity (Transfer)"_s;
        QTest::newRow("older rating alias") << u"rate_post"_s << u"rating_new"_s << u"Rating added"_s;
        QTest::newRow("older deletion alias") << u"trashed_comment"_s << u"comment_deleted"_s << u"Comment deleted"_s;
        QTest::newRow("second badge reference")
            << u"reelmonde_badge_reward"_s << u"badge_reward"_s << u"Badge earned"_s;
        QTest::newRow("roulette") << u"reelmonde_roulette_spin"_s << u"roulette"_s << u"Daily roulette"_s;
        QTest::newRow("link click is no reference") << u"link_click"_s << QString() << u"Other activity (link_click)"_s;
        QTest::newRow("blank") << u"   "_s << QString() << u"Reference"_s;
        QTest::newRow("empty") << QString() << QString() << u"Reference"_s;
    }

    void activityLabels()
    {
        QFETCH(QString, ref);
        QFETCH(QString, group);
        QFETCH(QString, label);
        QCOMPARE(MycredTicketRefCatalog::groupIdForRef(ref).value_or(QString()), group);
        QCOMPARE(MycredTicketRefCatalog::activityLabelForRef(*S::current(), ref), label);
    }

    // An id without a label of its own comes back unchanged. This lookup does not trim, unlike
    // refsParamForGroup: " transfer" keeps its leading blank and finds nothing.
    void groupLabels()
    {
        const S &s = *S::current();
        QCOMPARE(MycredTicketRefCatalog::groupLabel(s, u"rating_update"_s), u"Rating updated"_s);
        QCOMPARE(MycredTicketRefCatalog::groupLabel(s, u"link_click"_s), u"Content redeemed"_s);
        QCOMPARE(MycredTicketRefCatalog::groupLabel(s, u"all"_s), u"all"_s);
        QCOMPARE(MycredTicketRefCatalog::groupLabel(s, u"no_such_group"_s), u"no_such_group"_s);
        QCOMPARE(MycredTicketRefCatalog::groupLabel(s, u" transfer"_s), u" transfer"_s);
    }

    void refsParams_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("refs");
        // trashed_comment is understood when read from the ledger, as activityLabels shows, but
        // only deleted_comment goes into the query.
        QTest::newRow("aliases never sent") << u"comment_deleted"_s << u"deleted_comment"_s;
        QTest::newRow("two references") << u"badge_reward"_s << u"badge_reward,reelmonde_badge_reward"_s;
        QTest::newRow("trimmed id") << u" roulette "_s << u"reelmonde_roulette_spin"_s;
        QTest::newRow("all") << u"all"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("link click") << u"link_click"_s << QString();
    }

    // An empty refs column means no value at all. Checking has_value first matters because
    // value_or makes a missing value and an empty one look alike.
    void refsParams()
    {
        QFETCH(QString, group);
        QFETCH(QString, refs);
        const std::optional<QString> value = MycredTicketRefCatalog::refsParamForGroup(group);
        QCOMPARE(value.has_value(), !refs.isEmpty());
        QCOMPARE(value.value_or(QString()), refs);
    }

    // The rules treat case differently: the redeem check accepts capitals, while Transfer escapes
    // the check for references that never link. Both ignore blanks around the reference.
    void linkRules_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<bool>("contentRedeem");
        QTest::addColumn<bool>("neverLinks");
        QTest::newRow("redeem in capitals") << u" REELMONDE_CONTENT_REDEEM_ONLINE "_s << true << false;
        QTest::newRow("download redeem") << u"reelmonde_content_redeem_download"_s << true << false;
        QTest::newRow("transfer with blanks") << u" transfer "_s << false << true;
        QTest::newRow("capital transfer") << u"Transfer"_s << false << false;
        QTest::newRow("purchase") << u"reelmonde_ticket_purchase"_s << false << true;
        QTest::newRow("ads free") << u"reelmonde_ads_free"_s << false << true;
        QTest::newRow("rating") << u"reelmonde_rating_new"_s << false << false;
        QTest::newRow("link click") << u"link_click"_s << false << false;
    }

    void linkRules()
    {
        QFETCH(QString, ref);
        QFETCH(bool, contentRedeem);
        QFETCH(bool, neverLinks);
        QCOMPARE(MycredTicketRefCatalog::refIsContentRedeem(ref), contentRedeem);
        QCOMPARE(MycredTicketRefCatalog::refNeverLinksLibraryEntry(ref), neverLinks);
    }

    void filterOptions()
    {
        const QList<MycredRefGroupOption> options = MycredTicketRefCatalog::localizedRefGroups(*S::current());
        // QCOMPARE leaves the function on failure, so first() and last() are not reached with an
        // empty list.
        QCOMPARE(options.size(), 18);
        QCOMPARE(options.first().groupId, u"registration"_s);
        QCOMPARE(options.first().label, u"New registered user"_s);
        QCOMPARE(options.last().groupId, u"ads_free"_s);
        // Both ids have a label in groupLabels, yet the filter must not offer them.
        for (const MycredRefGroupOption &option : options) {
            QVERIFY(option.groupId != u"rating_update");
            QVERIFY(option.groupId != u"link_click");
        }
    }
};

REELMONDE_GUILESS_TEST_CASE(TestTicketRefCatalog)
#include "test_ticket_ref_catalog.moc"
