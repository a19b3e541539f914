#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "doubles/site/sample_site.h"
#include "doubles/site_double.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The stats row of the real client against the sample site: the sample member likes an entry, logs a watch
// for today, puts the entry into one of their lists and finds themselves among the entry's likes.
class TestE2eEntryLists : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    // Sheets slide in after their first answer: a loaded machine may take a while.
    static bool shows(ClientProcess &client, const QString &name)
    {
        return waitFor(
            [&] {
                return client.command(u"read "_s + name + u" visible"_s) == u"value "_s + name + u" visible true"_s;
            },
            15000);
    }
    // The sheet has slid in and grown to its content: its panel stays where it is.
    static bool sheetStill(ClientProcess &client)
    {
        QString last;
        return waitFor(
            [&] {
                const QString now
                    = client.read(u"sheetPanel"_s, u"y"_s) + u' ' + client.read(u"sheetPanel"_s, u"height"_s);
                const bool still = now == last && !now.trimmed().isEmpty();
                last = now;
                letTimePass(150);
                return still;
            },
            15000);
    }
    static bool readsSoon(ClientProcess &client, const QString &name, const QString &property, const QString &value)
    {
        return waitFor([&] { return client.read(name, property) == value; }, 10000);
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
        _e2e->world().catalogue.addSampleActivity();
    }

    void cleanup() { _e2e.reset(); }

    void likeWatchListAndFindOneself()
    {
        ClientProcess client;
        client.start(_e2e->origin(), {u"--webapp-origin"_s, u"http://127.0.0.1:9"_s});
        QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QCOMPARE(client.command(u"go /library/101"_s), u"value go /library/101"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/library/101"_s), 10000);
        QVERIFY(client.waitForControl(u"libraryEntryStatsRow"_s));
        // The member's lists are in: the icons tell their own state.
        QVERIFY(readsSoon(client, u"statsTileCount_likes"_s, u"text"_s, u"1"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!_e2e->site().requestsTo(SiteDouble::apiPath(u"/lists")).isEmpty(), 10000);
        QVERIFY(readsSoon(client, u"statsTile_likes"_s, u"busy"_s, u"false"_s));
        QCOMPARE(client.read(u"statsTile_likes"_s, u"active"_s), u"false"_s);

        // Like it.
        QVERIFY(client.command(u"click statsTileIcon_likes"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.snacks().contains(u"snack success Added to Likes"_s), 10000);
        QVERIFY(readsSoon(client, u"statsTileCount_likes"_s, u"text"_s, u"2"_s));
        QVERIFY(readsSoon(client, u"statsTile_likes"_s, u"active"_s, u"true"_s));

        // Log a watch for today.
        const QString watchedBefore = client.read(u"statsTileCount_watched"_s, u"text"_s);
        QVERIFY(client.command(u"click statsTileIcon_watched"_s).startsWith(u"value"_s));
        QVERIFY(shows(client, u"watchedAddButton"_s));
        QVERIFY(shows(client, u"watchedEmpty"_s));
        QVERIFY(sheetStill(client));
        QVERIFY(client.command(u"click watchedAddButton"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.snacks().contains(u"snack success Watch logged"_s), 10000);
        QVERIFY(shows(client, u"watchedRow"_s));
        QVERIFY(readsSoon(client, u"statsTileCount_watched"_s, u"text"_s, QString::number(watchedBefore.toInt() + 1)));
        QVERIFY(readsSoon(client, u"statsTile_watched"_s, u"active"_s, u"true"_s));
        QVERIFY(client.command(u"click sheetCloseButton"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read watchedAddButton visible"_s).startsWith(u"hook-error"_s), 10000);

        // Tick a custom list.
        QVERIFY(client.command(u"click statsTileIcon_lists"_s).startsWith(u"value"_s));
        QVERIFY(shows(client, u"customListCheck"_s));
        QVERIFY(sheetStill(client));
        // The watch's snack bar lies over the sheet's rows until it goes.
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read snackBarText visible"_s).startsWith(u"hook-error"_s), 15000);
        QVERIFY(client.command(u"click customListCheck"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.snacks().filter(u"snack success Added to "_s).size() >= 2, 10000);

        // "Manage lists" opens the member's own profile; coming back reloads the sheet's lists.
        const qsizetype listLoads = _e2e->site().requestsTo(SiteDouble::apiPath(u"/lists")).size();
        QVERIFY(client.command(u"click customListsManage"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.routes().contains(u"/user/cinefilo"_s), 10000);
        QVERIFY(client.command(u"read customListsManage visible"_s).startsWith(u"hook-error"_s));
        QVERIFY(client.command(u"open popOrGoHome"_s).startsWith(u"value"_s));
        QVERIFY(shows(client, u"customListsManage"_s));
        QTRY_VERIFY_WITH_TIMEOUT(_e2e->site().requestsTo(SiteDouble::apiPath(u"/lists")).size() >= listLoads + 2,
                                 10000);
        QVERIFY(sheetStill(client));
        QVERIFY(client.command(u"click sheetCloseButton"_s).startsWith(u"value"_s));
        QTRY_VERIFY_WITH_TIMEOUT(client.command(u"read customListsManage visible"_s).startsWith(u"hook-error"_s),
                                 10000);

        // The Likes count lists the member.
        QVERIFY(client.command(u"click statsTileCount_likes"_s).startsWith(u"value"_s));
        QVERIFY(shows(client, u"memberList"_s));
        // Movie Goer liked it before; the member now too.
        QVERIFY(readsSoon(client, u"memberList"_s, u"count"_s, u"2"_s));
        const QString members = QString::fromUtf8(
            _e2e->site().requestsTo(SiteDouble::apiPath(u"/library/101/list-members")).constLast().rawQuery);
        QCOMPARE(members, u"list_key=likes&limit=100&offset=0"_s);
        QVERIFY(client.snacks().filter(u"snack error"_s).isEmpty());
    }
};

REELMONDE_TEST_CASE(TestE2eEntryLists)
#include "test_e2e_entry_lists.moc"
