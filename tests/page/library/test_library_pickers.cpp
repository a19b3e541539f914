/*
 * Drives the people picker against a scripted site double and checks what comes out: signals,
 * snack bar texts, loader state and the recorded requests. The tests that expect an answer script
 * a route first, then start a person search or a contributor pick and let the event loop run until
 * the answer has been handled. Picker and test share one UiKit, so the test reads there what a
 * user would see. Department labels and contributor titles are pure functions and are compared
 * directly, without any request.
 */
#include "support/library_page_fixture.h"
#include "support/test_case.h"

#include "page/library/library_people_picker.h"
#include "support/fail_on_warnings.h"
#include "utils/library_known_for_department.h"
#include "widget/kit/sheet/reelmonde_sheet_user_row_data.h"
#include "widget/kit/ui_kit.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

QJsonObject person(int id, const QString &name, const QString &original, const QString &department)
{
    // A `{}` passed for a text becomes an empty string under its key; the key itself is still
    // present in the answer.
    return {{u"id"_s, id}, {u"name"_s, name}, {u"original_name"_s, original}, {u"known_for_department"_s, department}};
}

ScriptedResponse peopleAnswer(const QJsonArray &people)
{
    return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"people"_s, people}});
}

QJsonObject member(int id, const QString &username, const QString &displayName, int posts)
{
    // Both `id` and `authored_post_count` matter to the contributor tests: a zero in either one
    // keeps the member out of the offered list.
    return {
        {u"id"_s, id}, {u"username"_s, username}, {u"display_name"_s, displayName}, {u"authored_post_count"_s, posts}};
}

} // namespace

// The person search of the search bar and the contributor picker of the filter sheet against the double.
class TestLibraryPickers : public QObject
{
    Q_OBJECT

    struct PickerFixture : LibraryPageFixture
    {
        // Declared before the picker on purpose: members are destroyed in reverse order, so the
        // picker, which was handed the kit's address, is gone before the kit is.
        UiKit kit;
        // Held by pointer so that a test can destroy the picker in the middle of a search with
        // reset() while the kit and the site live on.
        std::unique_ptr<LibraryPeoplePicker> picker = std::make_unique<LibraryPeoplePicker>();
        PickerFixture() { picker->setUiKit(&kit); }
        static QString peoplePath() { return SiteDouble::apiPath(u"/people/search"); }
    };

private Q_SLOTS:
    // The expected labels and messages below are English, so the English texts have to be loaded
    // before the first test.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }
    void init() { failOnUnexpectedWarnings(); }

    void shortTextSendsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("three") << u"Ana"_s;
        // Seven characters as typed but three once trimmed, so this row shows that the minimum of
        // 4 counts the trimmed text.
        QTest::newRow("three within blanks") << u"  Ana  "_s;
        QTest::newRow("blank") << u"   "_s;
    }
    void shortTextSendsNothing()
    {
        QFETCH(QString, text);
        PickerFixture f;
        f.picker->searchPerson(text);
        // Gives a request that would be sent from the event loop time to show up before the list
        // is checked.
        letTimePass(50);
        QVERIFY(f.site.requests().isEmpty());
        QCOMPARE(f.kit.snackBar()->message(), u"Enter at least 4 characters"_s);
        QVERIFY(!f.picker->personSearchRunning());
        QVERIFY(!f.kit.loaderVisible());
    }

    // One hit is picked at once; several ask for the sheet; none, or a failure, say so. The loader never
    // stays after the answer.
    void searchOutcomes_data()
    {
        // In these rows `picked` 0 means that no personPicked signal may come, and `rows` 0 means
        // the same for personChoiceNeeded. An empty `snack` leaves the message unchecked, and "*"
        // accepts any text that isn't empty.
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("pickedName");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("snack");
        // The blanks around the name are in the answer and must be gone from the signal.
        QTest::newRow("one hit") << peopleAnswer({person(525, u" Hayao Miyazaki "_s, u"宮崎駿"_s, u"Directing"_s)})
                                 << 525 << u"Hayao Miyazaki"_s << 0 << QString();
        QTest::newRow("blank name takes the original")
            << peopleAnswer({person(7, u"  "_s, u"宮崎駿"_s, QString())}) << 7 << u"宮崎駿"_s << 0 << QString();
        // Torrent stands before Belén in the answer. The test expects Belén at index 1, so the
        // rows must keep the answer's order; sorted by name she would be at index 0.
        QTest::newRow("several") << peopleAnswer(
            {person(1, u"Ana Torrent"_s, {}, u"acting"_s), person(2, u"Ana Belén"_s, {}, u"Acting"_s)})
                                 << 0 << QString() << 2 << QString();
        QTest::newRow("none") << peopleAnswer({}) << 0 << QString() << 0 << u"No person matches that text"_s;
        QTest::newRow("server error") << ScriptedResponse::json(500, R"({"success":false})") << 0 << QString() << 0
                                      << u"*"_s;
    }
    void searchOutcomes()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(int, picked);
        QFETCH(QString, pickedName);
        QFETCH(int, rows);
        QFETCH(QString, snack);
        PickerFixture f;
        f.site.route("GET", PickerFixture::peoplePath(), answer);
        QSignalSpy pickedSpy(f.picker.get(), &LibraryPeoplePicker::personPicked);
        QSignalSpy choiceSpy(f.picker.get(), &LibraryPeoplePicker::personChoiceNeeded);
        f.picker->searchPerson(u" Miyazaki "_s);
        // Checked before the event loop runs again: searchPerson() itself must set the running
        // state and show the loader, not the arrival of the answer.
        QVERIFY(f.picker->personSearchRunning());
        QVERIFY(f.kit.loaderVisible());
        QTRY_VERIFY(!f.picker->personSearchRunning());
        // No further waiting here, so the loader has to be hidden by the time the search counts as
        // finished.
        QVERIFY(!f.kit.loaderVisible());
        // " Miyazaki " was typed with blanks; the query carries the trimmed text.
        QCOMPARE(f.site.requests().constFirst().queryValue(u"q"_s), u"Miyazaki"_s);
        QCOMPARE(pickedSpy.size(), picked ? 1 : 0);
        if (picked) {
            QCOMPARE(pickedSpy.constFirst().at(0).toInt(), picked);
            QCOMPARE(pickedSpy.constFirst().at(1).toString(), pickedName);
        }
        QCOMPARE(choiceSpy.size(), rows ? 1 : 0);
        if (rows) {
            const QVariantList shown = choiceSpy.constFirst().at(0).toList();
            QCOMPARE(shown.size(), rows);
            // Index 1 exists because the one data set with rows has two of them; a new set with
            // other people would need its own expected title and subtitle.
            QCOMPARE(shown.at(1).value<ReelmondeSheetUserRowData>().title, u"Ana Belén"_s);
            QCOMPARE(shown.at(1).value<ReelmondeSheetUserRowData>().subtitle, u"Acting"_s);
        }
        if (snack == u"*"_s)
            QVERIFY(!f.kit.snackBar()->message().isEmpty());
        else if (!snack.isEmpty())
            QCOMPARE(f.kit.snackBar()->message(), snack);
    }

    // Destroys the picker while its request is still open. Its own loader must go with it, another
    // caller's loader must stay, and the late answer must not bring anything back.
    void theLoaderGoesWithThePage()
    {
        PickerFixture f;
        f.site.route("GET", PickerFixture::peoplePath(),
                     peopleAnswer({person(1, u"Ana"_s, {}, {})}).after(std::chrono::milliseconds(300)));
        const int before = f.kit.loaderVisible() ? 1 : 0;
        QCOMPARE(before, 0);
        // A loader opened by someone else stays.
        const int other = f.kit.showReelmondeBlockingLoader();
        // Two loaders are open from here on: the one identified by `other` and the picker's own.
        f.picker->searchPerson(u"Ana Torrent"_s);
        // The request must have reached the site before the picker is destroyed, otherwise no
        // answer would be outstanding.
        QVERIFY(f.site.waitForRequests(1));
        f.picker.reset();
        QVERIFY(f.kit.loaderVisible());
        // With `other` released, a loader still visible could only be one the destroyed picker
        // left open.
        f.kit.hideReelmondeBlockingLoader(other);
        QVERIFY(!f.kit.loaderVisible());
        // 400 ms outlast the 300 ms delay of the answer, so it falls due while the picker no
        // longer exists.
        letTimePass(400);
        QVERIFY(!f.kit.loaderVisible());
    }

    void departments_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("label");
        QTest::newRow("name") << u"Directing"_s << u"Directing"_s;
        // Capitals, "and" for "&" and the hyphen make no difference: this row and the next one end
        // at the same label.
        QTest::newRow("capitals with and") << u"COSTUME AND MAKE-UP"_s << u"Costume & makeup"_s;
        QTest::newRow("ampersand") << u"Costume & Makeup"_s << u"Costume & makeup"_s;
        // A department may also come as a number in text form, which is looked up like a name,
        // after trimming as the next row shows.
        QTest::newRow("code") << u"7469"_s << u"Lighting"_s;
        QTest::newRow("code with blanks") << u" 229033 "_s << u"Acting"_s;
        QTest::newRow("visual effects") << u"visual effects"_s << u"Visual effects"_s;
        // An unknown department isn't dropped; it is shown trimmed and with its own capitals.
        QTest::newRow("outside the table") << u" Sound Design "_s << u"Sound Design"_s;
        QTest::newRow("blank") << u"  "_s << QString();
    }
    void departments()
    {
        QFETCH(QString, department);
        QFETCH(QString, label);
        QCOMPARE(libraryKnownForDepartmentLabel(department), label);
    }

    void contributorTitles_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("title");
        QTest::newRow("display name") << u"ana"_s << u" Ana Torrent "_s << 3 << u"Ana Torrent (3)"_s;
        // A display name of blanks counts as missing, so the title falls back to the username; the
        // count in brackets stays.
        QTest::newRow("blank display name") << u"ana"_s << u" "_s << 12 << u"ana (12)"_s;
    }
    void contributorTitles()
    {
        QFETCH(QString, username);
        QFETCH(QString, displayName);
        QFETCH(int, posts);
        QFETCH(QString, title);
        ReelmondeUser user;
        user.id = 3;
        user.username = username;
        user.displayName = displayName;
        user.authoredPostCount = posts;
        QCOMPARE(LibraryPeoplePicker::contributorTitle(user), title);
        const auto row = LibraryPeoplePicker::contributorRows({user}).constFirst().value<ReelmondeSheetUserRowData>();
        // The subtitle is the username even when the title already had to use it.
        QCOMPARE(row.subtitle, username);
    }

    // Authors only, by post count; members without a post are never offered; the list is kept.
    void contributorsLoadOnceWithAuthorsOnly()
    {
        PickerFixture f;
        f.signIn(7, true);
        f.site.route(
            "GET", SiteDouble::apiPath(u"/users"),
            ScriptedResponse::json(200,
                                   QJsonObject {{u"users"_s,
                                                 QJsonArray {member(3, u"ana"_s, {}, 12), member(4, u"leo"_s, {}, 0),
                                                             member(0, u"x"_s, {}, 5)}}}));
        // Of the three members answered, leo has no posts and x has id 0 in spite of 5 posts, so
        // ana alone remains to be offered.
        QSignalSpy offered(f.picker.get(), &LibraryPeoplePicker::contributorChoiceNeeded);
        // Before the list is loaded the label can only be the id as text; after loading, the same
        // call gives "ana (12)".
        QCOMPARE(f.picker->contributorLabel(3), u"3"_s);
        f.picker->pickContributor();
        QVERIFY(waitForSignal(offered));
        const RecordedRequest request = f.site.requests().constFirst();
        QCOMPARE(request.queryValue(u"page"_s), u"1"_s);
        QCOMPARE(request.queryValue(u"per_page"_s), u"128"_s);
        QCOMPARE(request.queryValue(u"authors_only"_s), u"1"_s);
        QCOMPARE(request.queryValue(u"orderby"_s), u"authored_post_count"_s);
        QCOMPARE(offered.constFirst().at(0).toList().size(), 1);
        QCOMPARE(f.picker->contributorLabel(3), u"ana (12)"_s);
        f.picker->pickContributor();
        // Compared without waiting: the second pick must offer the kept list at once, and the
        // request count of 1 shows that nothing was asked again.
        QCOMPARE(offered.size(), 2);
        QCOMPARE(f.site.requests().size(), 1);
    }

    // The answer holds one member, but none is left once those without posts are dropped. The
    // message therefore depends on the filtered list, not on the size of the answer.
    void noContributorsSaysSo()
    {
        PickerFixture f;
        f.signIn(7, true);
        f.site.route("GET", SiteDouble::apiPath(u"/users"),
                     ScriptedResponse::json(200, QJsonObject {{u"users"_s, QJsonArray {member(4, u"leo"_s, {}, 0)}}}));
        QSignalSpy offered(f.picker.get(), &LibraryPeoplePicker::contributorChoiceNeeded);
        f.picker->pickContributor();
        QTRY_COMPARE(f.kit.snackBar()->message(), u"No contributors available."_s);
        QCOMPARE(offered.size(), 0);
        // Nothing kept: the next use asks again.
        f.picker->pickContributor();
        QTRY_COMPARE(f.site.requests().size(), 2);
    }
};

// The moc output included next is needed because a Q_OBJECT class is defined in this .cpp file; it
// must come after the class.
REELMONDE_TEST_CASE(TestLibraryPickers)
#include "test_library_pickers.moc"
