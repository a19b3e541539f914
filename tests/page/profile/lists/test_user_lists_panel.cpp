/*
 * Checks the member lists panel and its list editor end to end. A fresh site double serves sample
 * data or an answer scripted for one path, the test drives the panel or editor as a user would,
 * and the outcome is read from three places: the requests the site recorded, the rows and state
 * getters, and the fixture's captured dialogs and snack bars. Routes, extra lists and expected
 * warnings have to be set up before the call that triggers the request they concern. Delayed and
 * silent answers hold a request open so that tests can act in the middle of it.
 */
#include "page/profile/lists/user_list_editor_state.h"
#include "page/profile/lists/user_list_rows_model.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"
#include "user_lists_fixture.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QtTest>

#include <memory>

// Lets a QVariant carry a scripted answer, which the data tables need for their ScriptedResponse
// columns. The macro has to stand at global scope, before the first addColumn or QFETCH of the
// type.
Q_DECLARE_METATYPE(ScriptedResponse)

using namespace Qt::StringLiterals;

namespace {

// Member ids as the site's sample data has them. They must agree with the names passed to signIn()
// and with the paths written out in the tests, such as /user/2/lists for moviegoer.
constexpr int cinefilo = 1;
constexpr int moviegoer = 2;

using Snacks = QList<std::pair<QString, int>>;

// What the panel shows for a 500 in place of the site's own message; serverError() expects it both
// in the failure view and in the snack bar.
const QString serverErrorText = u"A server error has occurred. Please try again later."_s;

// Builds one list as the site would send it. The two optional values differ when absent: without
// createdAt the key is left out, while a missing description is sent as an explicit null.
QJsonObject listJson(int id, const QString &key, const QString &name, bool system, const QVariant &createdAt,
                     const QVariant &description = {}, bool isPublic = true, int count = 0)
{
    QJsonObject json {{u"id"_s, id},
                      {u"list_key"_s, key},
                      {u"name"_s, name},
                      {u"is_system"_s, system},
                      {u"is_public"_s, isPublic},
                      {u"entry_count"_s, count}};
    // An invalid QVariant stands for a list without a date, which is how displayOrder() gets its
    // undated row.
    if (createdAt.isValid())
        json.insert(u"created_at"_s, createdAt.toString());
    json.insert(u"description"_s, description.isValid() ? QJsonValue(description.toString()) : QJsonValue());
    return json;
}

// Wraps the lists in the success envelope of a 200 answer; an empty array gives a valid answer
// with no lists.
ScriptedResponse listsAnswer(const QJsonArray &lists)
{
    return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"lists"_s, lists}});
}

// Reads one role from top to bottom, so a comparison checks the values and the row order together.
// Everything goes through toString(): booleans come out as "true" or "false", and a missing value
// as an empty string.
QStringList column(const UserListRowsModel &rows, int role)
{
    QStringList values;
    for (int row = 0; row < rows.rowCount(); ++row)
        values.append(rows.data(rows.index(row), role).toString());
    return values;
}

} // namespace

// The lists panel and the list editor against the sample site and scripted answers: the display order and
// the cards, the own and the other member's panel, the rank gate, the editor's bodies and limits, deleting,
// and the panel's reloads (the latest wins; failures, stale answers, deletion mid-request, time-outs).
class TestUserListsPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<UserListsSite> _f;

    // An invalid QVariant, also written {}, gives an editor that creates a list; a value from the
    // panel's listAt() gives one that edits that list.
    std::unique_ptr<UserListEditorState> editorFor(const QVariant &existing)
    {
        auto editor = std::make_unique<UserListEditorState>();
        editor->setExisting(existing);
        return editor;
    }

    // Waits for the editor's save to end: true when it saved.
    static bool saveOutcome(UserListEditorState &editor)
    {
        // Both spies must exist before save() runs, or a signal sent during the call itself would
        // be missed.
        QSignalSpy saved(&editor, &UserListEditorState::saved);
        QSignalSpy failed(&editor, &UserListEditorState::saveFailed);
        editor.save();
        // False also covers the case where neither signal came in time. Tests that must tell a
        // refusal from silence keep their own saveFailed spy and look at it afterwards.
        if (!waitFor([&] { return !saved.isEmpty() || !failed.isEmpty(); }))
            return false;
        return !saved.isEmpty();
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so no list, route or recorded request
    // carries over. Unexpected warnings fail a test from here on, which is why tests that provoke
    // one announce it with ignoreMessage first.
    void init()
    {
        failOnUnexpectedWarnings();
        _f = std::make_unique<UserListsSite>();
        QVERIFY(_f->start());
    }
    // Panels and editors are locals of the test functions, so they are already gone when the site
    // they talk to is torn down.
    void cleanup() { _f.reset(); }

    // Lists answered in any order show the four system lists first, then the others oldest first.
    void displayOrder()
    {
        QVERIFY(_f->signIn(u"cinefilo"_s));
        // One character over the limit of 48 for a two-line card; its first 48 characters, used
        // for the list "Oldest", sit exactly on the limit. The size check below guards the literal
        // against edits.
        const QString longText = u"A description of exactly forty-nine characters.."_s + u'.';
        QCOMPARE(longText.size(), 49);
        // The answer is shuffled on purpose: neither its order nor the ids 11, 3, 10, 4, 12, 5, 2,
        // 1 match the expected rows, so a panel that skipped sorting or sorted by id would fail.
        _f->w.site.route(
            "GET", SiteDouble::apiPath(u"/lists"),
            listsAnswer({listJson(11, u"custom_11"_s, u"Newest"_s, false, u"2026-02-01 10:00:00"_s, longText, false),
                         listJson(3, u"watchlist"_s, u"Pendientes"_s, true, u"2020-01-01 00:00:00"_s),
                         listJson(10, u"custom_10"_s, u"Oldest"_s, false, u"2024-05-01 10:00:00"_s, longText.left(48),
                                  true, 12),
                         listJson(4, u"watched"_s, u"Vistas"_s, true, u"2021-01-01 00:00:00"_s),
                         listJson(12, u"custom_12"_s, u"Undated"_s, false, QVariant(), u"   "_s),
                         listJson(5, u"seen_later"_s, u"seen_later"_s, true, u"2025-01-01 00:00:00"_s),
                         listJson(2, u"favorites"_s, u"Favoritas"_s, true, u"2022-01-01 00:00:00"_s),
                         listJson(1, u"likes"_s, u"Me gusta"_s, true, u"2023-01-01 00:00:00"_s)}));
        std::unique_ptr<UserListsPanelState> panel = _f->open(cinefilo, true);
        // Attached before the answer is waited for, so it also checks the signals the model sends
        // while it fills; a broken model contract becomes a test failure.
        QAbstractItemModelTester tester(panel->rows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(UserListsSite::settled(*panel));
        const UserListRowsModel &rows = *panel->rows();
        // The four known keys have a fixed order whatever their dates. The rest go by date, with
        // the undated list first, then 2024, 2025 and 2026. "seen_later" is flagged as a system
        // list, but its key is not one of the four, so it sorts among the custom ones.
        QCOMPARE(column(rows, UserListRowsModel::ListKeyRole),
                 (QStringList {u"watched"_s, u"likes"_s, u"favorites"_s, u"watchlist"_s, u"custom_12"_s, u"custom_10"_s,
                               u"seen_later"_s, u"custom_11"_s}));
        // Known system lists show the app's own wording instead of the site's "Vistas" or
        // "Pendientes"; the unknown system list keeps the name it was sent with.
        QCOMPARE(column(rows, UserListRowsModel::NameRole),
                 (QStringList {u"Watched"_s, u"Likes"_s, u"Favorites"_s, u"Watchlist"_s, u"Undated"_s, u"Oldest"_s,
                               u"seen_later"_s, u"Newest"_s}));
        // The system lists arrive with a null description and get a fixed text by key. The undated
        // list's three spaces count as no description.
        QCOMPARE(column(rows, UserListRowsModel::DescriptionRole),
                 (QStringList {u"Content marked as already watched"_s, u"Content marked as liked"_s,
                               u"Content marked as favorite"_s, u"Content marked to watch later"_s, QString(),
                               longText.left(48), QString(), longText}));
        // The known system lists have an icon each, and custom lists show their visibility: an
        // open lock when public, a closed one when private. The unknown system list falls back to
        // a generic icon, without colour or tooltip in the two checks that follow.
        QCOMPARE(column(rows, UserListRowsModel::IconNameRole),
                 (QStringList {u"visibility"_s, u"favorite"_s, u"star"_s, u"bookmark"_s, u"lock_open"_s, u"lock_open"_s,
                               u"view_list"_s, u"lock"_s}));
        QCOMPARE(column(rows, UserListRowsModel::IconColorRole),
                 (QStringList {u"#42a5f5"_s, u"#ef5350"_s, u"#ffb300"_s, u"#66bb6a"_s, u"#66bb6a"_s, u"#66bb6a"_s,
                               QString(), u"#ef5350"_s}));
        QCOMPARE(column(rows, UserListRowsModel::IconTooltipRole),
                 (QStringList {QString(), QString(), QString(), QString(), u"Other users can see its content"_s,
                               u"Other users can see its content"_s, QString(), u"Only you can see its content"_s}));
        // Only a description over 48 characters gives the card three lines.
        QCOMPARE(column(rows, UserListRowsModel::ThreeLineRole),
                 (QStringList {u"false"_s, u"false"_s, u"false"_s, u"false"_s, u"false"_s, u"false"_s, u"false"_s,
                               u"true"_s}));
        // Row 5 is "Oldest", the one list sent with a count other than zero.
        QCOMPARE(rows.data(rows.index(5), UserListRowsModel::CountTextRole).toString(), u"(12)"_s);
        // Every list shown counts, private ones included.
        QCOMPARE(panel->headingText(), u"Public lists: 8"_s);
        QVERIFY(panel->showHeading());
        // The hint is for members without custom lists, and this answer holds several.
        QVERIFY(!panel->showCreateHint());
    }

    // One's own panel can change custom lists only; another member's is read-only and opens the library
    // with that member as the lists' owner.
    void ownAndOtherPanels_data()
    {
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("editable");
        QTest::addColumn<bool>("addButton");
        QTest::addColumn<int>("owner");
        // Four system rows that cannot be edited, then the custom one. Owner 0 means the library
        // page is opened without a foreign owner; toInt() also gives 0 when the property is not
        // set at all.
        QTest::newRow("own profile") << true << u"/lists"_s
                                     << QStringList {u"false"_s, u"false"_s, u"false"_s, u"false"_s, u"true"_s} << true
                                     << 0;
        QTest::newRow("another member's profile")
            // A visitor sees the public lists only; the sample site's system lists are private.
            << false << u"/user/2/lists"_s << QStringList {u"false"_s} << false << moviegoer;
    }
    void ownAndOtherPanels()
    {
        QFETCH(bool, own);
        QFETCH(QString, path);
        QFETCH(QStringList, editable);
        QFETCH(bool, addButton);
        QFETCH(int, owner);
        // The panel shows moviegoer's lists in both rows; what changes is who looks at them.
        QVERIFY(_f->signIn(own ? u"moviegoer"_s : u"cinefilo"_s));
        _f->addCustom(moviegoer, u"Noches de cine"_s, u"Para ver con calma"_s, true, u"2025-03-01 12:00:00"_s, 3);
        std::unique_ptr<UserListsPanelState> panel = _f->open(moviegoer, own, u"Movie Goer"_s);
        QVERIFY(UserListsSite::settled(*panel));
        // One request to the expected path shows that the own flag picks the endpoint and that
        // opening the panel loads once.
        QCOMPARE(_f->requests("GET", path).size(), 1);
        QCOMPARE(column(*panel->rows(), UserListRowsModel::EditableRole), editable);
        QCOMPARE(panel->showAddButton(), addButton);
        QCOMPARE(panel->emptySubtitle().isEmpty(), !own);
        // The custom list is last in both cases: row 4 behind the system lists on the own profile,
        // row 0 for a visitor.
        const int custom = panel->rows()->rowCount() - 1;
        panel->openList(custom);
        QTRY_COMPARE(_f->libraryRouter->pages().size(), 1);
        const QVariantMap opened = _f->libraryRouter->pages().constLast().properties;
        QCOMPARE(opened.value(u"listKey"_s).toString(), panel->rows()->listAt(custom)->listKey);
        QCOMPARE(opened.value(u"listTitle"_s).toString(), u"Noches de cine"_s);
        QCOMPARE(opened.value(u"listOwnerId"_s).toInt(), owner);
        // The owner's name is handed over on the own profile too, although the owner id stays 0
        // there.
        QCOMPARE(opened.value(u"listOwnerName"_s).toString(), u"Movie Goer"_s);
        if (own) {
            // A system list opens under its shown name.
            panel->openList(0);
            QTRY_COMPARE(_f->libraryRouter->pages().size(), 2);
            QCOMPARE(_f->libraryRouter->pages().constLast().properties.value(u"listTitle"_s).toString(), u"Watched"_s);
        }
    }

    // A signed-out visitor sees a member's public lists; the list client still sends a bare "Bearer ".
    void signedOutVisitor()
    {
        // One public and one private list, and no sign-in: the single row expected below shows
        // that the private one stays hidden.
        _f->addCustom(moviegoer, u"Public one"_s, QString(), true, u"2025-03-01 12:00:00"_s);
        _f->addCustom(moviegoer, u"Hidden one"_s, QString(), false, u"2025-03-02 12:00:00"_s);
        std::unique_ptr<UserListsPanelState> panel = _f->open(moviegoer, false, u"Movie Goer"_s);
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->body(), UserListsPanelState::Body::Rows);
        QCOMPARE(column(*panel->rows(), UserListRowsModel::NameRole), QStringList {u"Public one"_s});
        QCOMPARE(panel->headingText(), u"Public lists: 1"_s);
        QVERIFY(!panel->showAddButton());
        const QList<RecordedRequest> sent = _f->requests("GET", u"/user/2/lists"_s);
        QCOMPARE(sent.size(), 1);
        // The double reads header values trimmed: "Bearer " arrives as "Bearer".
        QCOMPARE(sent.constFirst().header("Authorization"), QByteArray("Bearer"));
        // The list client does not present itself under the app's name, and this pins that down
        // along with the header above.
        QVERIFY(!sent.constFirst().header("User-Agent").startsWith("Reelmonde"));
    }

    // One's own panel without a token asks nothing and shows the missing-token failure.
    void ownPanelWithoutToken()
    {
        // Nobody signs in here, so there is no token. The panel still has to settle, with the
        // failure coming from the client itself, since the site records no request.
        std::unique_ptr<UserListsPanelState> panel = _f->open(cinefilo, true);
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->body(), UserListsPanelState::Body::Failure);
        QVERIFY(!panel->errorMessage().isEmpty());
        QVERIFY(!panel->showHeading());
        QVERIFY(!panel->showAddButton());
        QCOMPARE(_f->requests("GET", u"/lists"_s).size(), 0);
    }

    // An own profile with only the system lists shows them and the hint to create lists; another member
    // without lists shows the empty view without it.
    void onlySystemLists()
    {
        QVERIFY(_f->signIn(u"cinefilo"_s));
        std::unique_ptr<UserListsPanelState> own = _f->open(cinefilo, true);
        QVERIFY(UserListsSite::settled(*own));
        QCOMPARE(own->rows()->rowCount(), 4);
        QVERIFY(own->showCreateHint());
        QCOMPARE(own->emptySubtitle(), u"Create lists to organize your library"_s);
        // Member 3 has no custom list in the sample data and a visitor does not get the private
        // system lists, so the answer is empty.
        std::unique_ptr<UserListsPanelState> other = _f->open(3, false);
        QVERIFY(UserListsSite::settled(*other));
        QCOMPARE(other->body(), UserListsPanelState::Body::Empty);
        QCOMPARE(other->emptySubtitle(), QString());
        QVERIFY(!other->showCreateHint());
    }

    // Creating is gated by the viewer's rank, before any dialog or request; editing is not.
    void createRankGate_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("mayCreate");
        QTest::newRow("novato") << u"kinofan"_s << false;
        QTest::newRow("aficionado") << u"cinefilo"_s << true;
    }
    void createRankGate()
    {
        QFETCH(QString, member);
        QFETCH(bool, mayCreate);
        QVERIFY(_f->signIn(member));
        // The row gives just the member's name, and the list below must belong to whoever signed
        // in.
        const int id = _f->w.state->currentUser().id;
        _f->addCustom(id, u"Mine"_s, QString(), true, u"2025-03-01 12:00:00"_s);
        std::unique_ptr<UserListsPanelState> panel = _f->open(id, true);
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->rows()->rowCount(), 5);
        QVERIFY(panel->showAddButton());
        // Asking has a visible effect: when the rank is too low, the refusal also appears as a
        // snack bar, which the next lines wait for. Call it when the member wants to create, not
        // as a plain getter.
        QCOMPARE(panel->mayCreate(), mayCreate);
        if (!mayCreate) {
            QTRY_COMPARE(_f->snacks.size(), 1);
            QCOMPARE(_f->snacks.constFirst(), std::make_pair(u"You need the Fan rank to access this"_s, -1));
        }
        // Neither outcome of the question sends anything; creating is left to the editor's save.
        QCOMPARE(_f->requests("POST", u"/lists"_s).size(), 0);
        // The member's custom list can still be renamed and deleted.
        std::unique_ptr<UserListEditorState> editor = editorFor(panel->listAt(4));
        QVERIFY(editor->isEdit());
        editor->setName(u"Renamed"_s);
        QVERIFY(saveOutcome(*editor));
        // Read the id before deleting, because row 4 is gone afterwards and the request path needs
        // it.
        const int listId = panel->rows()->listAt(4)->id;
        panel->deleteList(4);
        QTRY_COMPARE(_f->requests("DELETE", u"/lists/%1"_s.arg(listId)).size(), 1);
        QVERIFY(UserListsSite::settled(*panel));
        // The site has recorded the request before the panel has handled the answer, so the row
        // count is polled rather than compared once.
        QTRY_COMPARE(panel->rows()->rowCount(), 4);
    }

    // The site refuses a member below the rank even when the client lets the request through.
    void siteRefusesCreatingBelowTheRank()
    {
        QVERIFY(_f->signIn(u"kinofan"_s));
        // Using the editor directly goes around the panel's mayCreate(), so the request really
        // reaches the site and its own rank check answers.
        std::unique_ptr<UserListEditorState> editor = editorFor({});
        editor->setName(u"Sneaky"_s);
        // saveOutcome() keeps its spies to itself; this one is needed to read the message that
        // comes with the signal.
        QSignalSpy failed(editor.get(), &UserListEditorState::saveFailed);
        QVERIFY(!saveOutcome(*editor));
        QCOMPARE(failed.constFirst().constFirst().toString(), u"Could not save the list"_s);
        QCOMPARE(editor->name(), u"Sneaky"_s);
        QVERIFY(!editor->saving());
    }

    // What a save sends: the description only when there is one on create, and "" to clear it on edit.
    void editorBodies_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("isPublic");
        // Compared byte for byte, so the key order name, description, is_public and the compact
        // form are part of the expectation.
        QTest::addColumn<QByteArray>("body");
        // Spaces around both texts are trimmed, while those beside the inner line break stay. In
        // the raw string, \n is the two-character JSON escape, not a real line break.
        QTest::newRow("create with a description")
            << false << u"  Cine negro "_s << u" Clásicos \n del género "_s << false
            << QByteArray(R"({"name":"Cine negro","description":"Clásicos \n del género","is_public":false})");
        // A description of nothing but spaces is trimmed to empty, and on create the key is then
        // left out instead of being sent as "".
        QTest::newRow("create without a description")
            << false << u"Cine negro"_s << u"   "_s << true << QByteArray(R"({"name":"Cine negro","is_public":true})");
        QTest::newRow("edit with a description")
            << true << u"Noches"_s << u"Otra vez"_s << true
            << QByteArray(R"({"name":"Noches","description":"Otra vez","is_public":true})");
        QTest::newRow("edit clearing the description")
            << true << u"Noches"_s << QString() << false
            << QByteArray(R"({"name":"Noches","description":"","is_public":false})");
    }
    void editorBodies()
    {
        QFETCH(bool, edit);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, isPublic);
        QFETCH(QByteArray, body);
        QVERIFY(_f->signIn(u"moviegoer"_s));
        _f->addCustom(moviegoer, u"Noches de cine"_s, u"Para ver con calma"_s, true, u"2025-03-01 12:00:00"_s);
        std::unique_ptr<UserListsPanelState> panel = _f->open(moviegoer, true);
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->rows()->rowCount(), 5);
        // Row 4 is the custom list, behind the four system ones.
        std::unique_ptr<UserListEditorState> editor = editorFor(edit ? panel->listAt(4) : QVariant());
        QCOMPARE(editor->title(), edit ? u"Edit list"_s : u"New list"_s);
        // True for both kinds: a new list starts public, and the existing one was added as public.
        QCOMPARE(editor->isPublic(), true);
        QCOMPARE(editor->description(), edit ? u"Para ver con calma"_s : QString());
        editor->setName(name);
        editor->setDescription(description);
        editor->setPublic(isPublic);
        QVERIFY(saveOutcome(*editor));
        // The panel has not reloaded yet, so row 4 still holds the edited list and its id.
        const QList<RecordedRequest> sent = edit
            ? _f->requests("PATCH", u"/lists/%1"_s.arg(panel->rows()->listAt(4)->id))
            : _f->requests("POST", u"/lists"_s);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.constFirst().body, body);
        // The panel's reload shows what was saved.
        panel->reload();
        QVERIFY(UserListsSite::settled(*panel));
        // An edited list is still the only custom row, and a created one sorts after the list of
        // 2025, so the saved name is last either way.
        QCOMPARE(column(*panel->rows(), UserListRowsModel::NameRole).constLast(), name.trimmed());
    }

    void nameValidation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("counter");
        // The message expected after a save attempt; typing alone shows none, as the check right
        // after setName() confirms.
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QString() << QString() << u"0/50"_s << u"This field is required"_s;
        // The text is kept and counted as typed, 3 of 50, yet it fails as a missing name because
        // the check ignores surrounding spaces.
        QTest::newRow("spaces only") << u"   "_s << u"   "_s << u"3/50"_s << u"This field is required"_s;
        QTest::newRow("a name") << u"Noir"_s << u"Noir"_s << u"4/50"_s << QString();
        QTest::newRow("longer than 50") << QString(60, u'x') << QString(50, u'x') << u"50/50"_s << QString();
        // Each emoji takes two QChars, so 55 of them are 110 units and the 50 kept are 100. The
        // counter still says 50/50: limit and counter go by characters, and a cut by units would
        // keep 25.
        QTest::newRow("an emoji counts once")
            << QString(u"🎬"_s).repeated(55) << QString(u"🎬"_s).repeated(50) << u"50/50"_s << QString();
    }
    void nameValidation()
    {
        QFETCH(QString, name);
        QFETCH(QString, kept);
        QFETCH(QString, counter);
        QFETCH(QString, error);
        QVERIFY(_f->signIn(u"cinefilo"_s));
        std::unique_ptr<UserListEditorState> editor = editorFor({});
        editor->setName(name);
        QCOMPARE(editor->name(), kept);
        QCOMPARE(editor->nameCounter(), counter);
        QCOMPARE(editor->nameError(), QString());
        if (!error.isEmpty()) {
            editor->save();
            QCOMPARE(editor->nameError(), error);
            QVERIFY(!editor->saving());
            // Gives a request sent by mistake the time to reach the site; counting at once could
            // miss it.
            letTimePass(20);
            QCOMPARE(_f->requests("POST", u"/lists"_s).size(), 0);
            // Typing a name clears the message.
            editor->setName(u"A"_s);
            QCOMPARE(editor->nameError(), QString());
        }
    }

    void descriptionLimits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << u"Dos líneas\ny media"_s << u"Dos líneas\ny media"_s;
        // Three breaks in a row shrink to one, so blank lines use up none of the allowed lines.
        QTest::newRow("a blank line goes") << u"Uno\n\n\nDos"_s << u"Uno\nDos"_s;
        QTest::newRow("at most 300 characters") << QString(400, u'd') << QString(300, u'd');
    }
    void descriptionLimits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        // No sign-in and no panel: setting a text is handled inside the editor and sends nothing.
        UserListEditorState editor;
        editor.setDescription(typed);
        QCOMPARE(editor.description(), kept);
        // size() counts QChars, which equals the number of characters for the texts of this table;
        // an emoji row would need another count.
        QCOMPARE(editor.descriptionCounter(), u"%1/300"_s.arg(kept.size()));
    }

    // A fourth line is refused: the three lines typed before stay.
    void descriptionAtMostThreeLines()
    {
        UserListEditorState editor;
        editor.setDescription(u"uno\ndos\ntres"_s);
        // Set in two steps, as when a member types on: the limit applies to the new text while
        // three full lines are already there.
        editor.setDescription(u"uno\ndos\ntres\ncuatro"_s);
        // Two breaks make three lines. The next check looks at the start of the text, so it does
        // not settle what happens to the word "cuatro" itself.
        QCOMPARE(editor.description().count(u'\n'), 2);
        QVERIFY(editor.description().startsWith(u"uno\ndos\ntres"_s));
    }

    // While a save runs a second save sends nothing and the visibility stays.
    void oneSaveAtATime()
    {
        QVERIFY(_f->signIn(u"cinefilo"_s));
        ScriptedResponse slow = ScriptedResponse::json(200, R"({"success":true,"id":77})");
        // Keeps the first save open long enough for the second save() and the visibility change to
        // fall inside it.
        slow.delay = std::chrono::milliseconds(200);
        _f->w.site.route("POST", SiteDouble::apiPath(u"/lists"), slow);
        std::unique_ptr<UserListEditorState> editor = editorFor({});
        editor->setName(u"Once"_s);
        QSignalSpy saved(editor.get(), &UserListEditorState::saved);
        editor->save();
        QVERIFY(editor->saving());
        editor->save();
        // Ignored while saving, so the value stays at its default of true and the editor keeps
        // showing what was sent.
        editor->setPublic(false);
        QVERIFY(editor->isPublic());
        QVERIFY(waitForSignal(saved));
        QVERIFY(!editor->saving());
        // Counted after the save has ended, when a second request would have arrived as well.
        QCOMPARE(_f->requests("POST", u"/lists"_s).size(), 1);
    }

    void saveFailures_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::newRow("create refused") << false << ScriptedResponse::error(500, "db", "Database down");
        // Status 200 and success are not enough on create: without the new list's id the save
        // counts as failed.
        QTest::newRow("create without an id") << false << ScriptedResponse::json(200, R"({"success":true})");
        QTest::newRow("edit refused") << true << ScriptedResponse::error(403, "forbidden", "No");
        // An edit goes by the success flag in the body, so a 200 carrying false is a failure too.
        QTest::newRow("edit not successful") << true << ScriptedResponse::json(200, R"({"success":false})");
        QTest::newRow("create timed out") << false << ScriptedResponse::hang();
        QTest::newRow("edit timed out") << true << ScriptedResponse::hang();
    }
    void saveFailures()
    {
        QFETCH(bool, edit);
        QFETCH(ScriptedResponse, answer);
        QVERIFY(_f->signIn(u"moviegoer"_s));
        _f->addCustom(moviegoer, u"Noches"_s, QString(), true, u"2025-03-01 12:00:00"_s);
        std::unique_ptr<UserListsPanelState> panel = _f->open(moviegoer, true);
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->rows()->rowCount(), 5);
        const QVariant existing = panel->listAt(4);
        // Replaces just the write request; the panel's GET above was served by the site's own
        // lists.
        _f->w.site.route(edit ? "PATCH" : "POST",
                         SiteDouble::apiPath(edit ? u"/lists/%1"_s.arg(panel->rows()->listAt(4)->id) : u"/lists"_s),
                         answer);
        std::unique_ptr<UserListEditorState> editor = editorFor(edit ? existing : QVariant());
        if (answer.behaviour == ScriptedResponse::Behaviour::Hang) {
            // A silent site must not keep the dialog saving for ever.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/lists.* failed without an answer"_s));
            // Must be set before save(), and is kept short so that the row fails by the editor's
            // own time-out, well before the test's wait ends.
            editor->setRequestTimeout(std::chrono::milliseconds(200));
        }
        editor->setName(u"Kept input"_s);
        QSignalSpy failed(editor.get(), &UserListEditorState::saveFailed);
        QVERIFY(!saveOutcome(*editor));
        // Exactly one signal: this rules out both a wait that ended without an answer and a
        // failure reported twice.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.constFirst().constFirst().toString(), u"Could not save the list"_s);
        QCOMPARE(editor->name(), u"Kept input"_s);
        QVERIFY(!editor->saving());
    }

    // Closing the dialog during a save must leave nothing behind that the late answer could touch.
    // There is no check at the end: the test passes when the answer arrives without a crash or an
    // unexpected warning.
    void editorDeletedWhileSaving()
    {
        QVERIFY(_f->signIn(u"cinefilo"_s));
        ScriptedResponse slow = ScriptedResponse::json(200, R"({"success":true,"id":77})");
        slow.delay = std::chrono::milliseconds(150);
        _f->w.site.route("POST", SiteDouble::apiPath(u"/lists"), slow);
        std::unique_ptr<UserListEditorState> editor = editorFor({});
        editor->setName(u"Gone"_s);
        editor->save();
        // Signing in accounts for the first request, so the second is the save. The editor must
        // not go before the site has it, or there would be no pending answer to test.
        QVERIFY(_f->w.site.waitForRequests(2));
        editor.reset();
        // Twice the answer's delay of 150 ms, so the answer lands while the test is still running.
        letTimePass(300);
    }

    // Deleting asks first; a deleted list goes after the reload, a refused one stays with the failure text.
    void deleteList_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<Snacks>("snacks");
        QTest::addColumn<int>("rowsAfter");
        // A default answer has status 200 and is not installed as a route, so the site double
        // really removes the list and the reload finds four.
        QTest::newRow("deleted") << true << ScriptedResponse() << Snacks {{u"List deleted"_s, 1}} << 4;
        // A failed delete uses the same text as a failed save. The number beside the text is 1 for
        // success and -1 for failure.
        QTest::newRow("refused") << true << ScriptedResponse::error(500, "db", "Database down")
                                 << Snacks {{u"Could not save the list"_s, -1}} << 5;
        QTest::newRow("not confirmed") << false << ScriptedResponse() << Snacks {} << 5;
        QTest::newRow("timed out") << true << ScriptedResponse::hang() << Snacks {{u"Could not save the list"_s, -1}}
                                   << 5;
    }
    void deleteList()
    {
        QFETCH(bool, confirmed);
        QFETCH(ScriptedResponse, answer);
        QFETCH(Snacks, snacks);
        QFETCH(int, rowsAfter);
        QVERIFY(_f->signIn(u"moviegoer"_s));
        _f->addCustom(moviegoer, u"Noches"_s, QString(), true, u"2025-03-01 12:00:00"_s);
        const bool hangs = answer.behaviour == ScriptedResponse::Behaviour::Hang;
        if (hangs)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"DELETE .*/lists/.* failed without an answer"_s));
        // The time-out given here covers the panel's first load as well as the delete, so it is
        // scaled and longer than the 100 ms of timeOut(): the normal GET still has to get through.
        // The other rows pass zero, which leaves the usual time-out in place.
        std::unique_ptr<UserListsPanelState> panel = _f->open(
            moviegoer, true, {}, hangs ? std::chrono::milliseconds(scaledMs(500)) : std::chrono::milliseconds());
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->rows()->rowCount(), 5);
        const QString path = u"/lists/%1"_s.arg(panel->rows()->listAt(4)->id);
        // Only a failing row overrides the site; otherwise its own handler must run, because a
        // scripted 200 would leave the list in place.
        if (answer.status != 200 || hangs)
            _f->w.site.route("DELETE", SiteDouble::apiPath(path), answer);
        // Has to be set before deleteList(), since the fixture answers the dialog with it.
        _f->dialogAnswer = confirmed;
        // System lists are never deleted.
        panel->deleteList(0);
        QCOMPARE(_f->dialogs.size(), 0);
        panel->deleteList(4);
        QTRY_COMPARE(_f->dialogs.size(), 1);
        QCOMPARE(_f->dialogs.constFirst()->property("message").toString(),
                 u"Delete this list? All entries in it will be removed."_s);
        // For the unconfirmed row both sides are empty and this passes at once; the request counts
        // below then show that nothing was sent.
        QTRY_COMPARE(_f->snacks, snacks);
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->rows()->rowCount(), rowsAfter);
        QCOMPARE(_f->requests("DELETE", path).size(), confirmed ? 1 : 0);
        // Only a delete the site carried out triggers a reload, hence two GETs: the first load and
        // the reload. Refused, timed-out and unconfirmed deletes stay at one.
        QCOMPARE(_f->requests("GET", u"/lists"_s).size(), answer.status == 200 && !hangs && confirmed ? 2 : 1);
    }

    // The site deleted the list but its reload failed: the lists on screen stay, without the deleted one.
    void aDeletedListStaysGoneWhenItsReloadFails()
    {
        QVERIFY(_f->signIn(u"moviegoer"_s));
        _f->addCustom(moviegoer, u"Noches"_s, QString(), true, u"2025-03-01 12:00:00"_s);
        std::unique_ptr<UserListsPanelState> panel = _f->open(moviegoer, true);
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->rows()->rowCount(), 5);
        // Installed after the first load, so it hits only the reload that follows the delete.
        _f->w.site.route("GET", SiteDouble::apiPath(u"/lists"_s), ScriptedResponse::error(500, "db", "Database down"));
        _f->dialogAnswer = true;
        panel->deleteList(4);
        QTRY_COMPARE(_f->requests("GET", u"/lists"_s).size(), 2);
        QVERIFY(UserListsSite::settled(*panel));
        // The failed reload brought no new lists, so the missing row shows that the panel takes
        // the deleted list out by itself.
        QCOMPARE(panel->rows()->rowCount(), 4);
        QCOMPARE(panel->rows()->customCount(), 0);
    }

    // A save or a delete reloads while a reload runs: the latest reload's lists stay, even when the earlier
    // answer lands last.
    void latestReloadWins()
    {
        QVERIFY(_f->signIn(u"cinefilo"_s));
        std::unique_ptr<UserListsPanelState> panel = _f->open(cinefilo, true);
        QVERIFY(UserListsSite::settled(*panel));
        ScriptedResponse late = listsAnswer({listJson(1, u"likes"_s, u"Me gusta"_s, true, QVariant())});
        late.delay = std::chrono::milliseconds(300);
        // routeOnce serves a single request: the first reload gets the late one-list answer, and
        // the second falls through to the site's own lists.
        _f->w.site.routeOnce("GET", SiteDouble::apiPath(u"/lists"), late);
        panel->reload();
        // The first reload must have used up the late answer before the second starts; otherwise
        // the second could be the one to receive it.
        QTRY_COMPARE(_f->requests("GET", u"/lists"_s).size(), 2);
        _f->addCustom(cinefilo, u"Just saved"_s, QString(), true, u"2026-01-01 00:00:00"_s);
        panel->reload();
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->rows()->rowCount(), 5);
        // Twice the delay of 300 ms. If the late answer were still accepted, the five rows would
        // shrink to its single one.
        letTimePass(600);
        QCOMPARE(panel->rows()->rowCount(), 5);
        QCOMPARE(column(*panel->rows(), UserListRowsModel::NameRole).constLast(), u"Just saved"_s);
        QVERIFY(!panel->loading());
    }

    // A first load the site refuses shows the refusal in the panel, without heading or add button; a
    // reload refused after lists were shown keeps them and says why in a snack bar.
    void serverError()
    {
        QVERIFY(_f->signIn(u"cinefilo"_s));
        // For one request only, so the reload further down succeeds and shows the way back from
        // the failure view.
        _f->w.site.routeOnce("GET", SiteDouble::apiPath(u"/lists"),
                             ScriptedResponse::error(500, "db_down", "The lists are resting"));
        std::unique_ptr<UserListsPanelState> panel = _f->open(cinefilo, true);
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->body(), UserListsPanelState::Body::Failure);
        // The request layer names a server error in its own words.
        QCOMPARE(panel->errorMessage(), serverErrorText);
        // The site's code comes through unchanged even though its message, "The lists are
        // resting", is replaced.
        QCOMPARE(panel->errorCode(), u"db_down"_s);
        QVERIFY(!panel->showHeading());
        QVERIFY(!panel->showAddButton());
        panel->reload();
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->body(), UserListsPanelState::Body::Rows);
        _f->w.site.routeOnce("GET", SiteDouble::apiPath(u"/lists"),
                             ScriptedResponse::error(500, "db_down", "The lists are resting"));
        panel->reload();
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->body(), UserListsPanelState::Body::Rows);
        QCOMPARE(panel->rows()->rowCount(), 4);
        // With lists on screen the refusal goes to the snack bar and the body stays at Rows. The
        // first failure added no snack bar, so this is the only one.
        QTRY_COMPARE(_f->snacks, (Snacks {{serverErrorText, -1}}));
    }

    // A 403 must keep the site's code, because "blocked" is what sets this refusal apart from
    // other failures.
    void blockedAnswer()
    {
        QVERIFY(_f->signIn(u"cinefilo"_s));
        _f->w.site.route("GET", SiteDouble::apiPath(u"/user/2/lists"),
                         ScriptedResponse::error(403, "blocked", "This member has blocked you."));
        std::unique_ptr<UserListsPanelState> panel = _f->open(moviegoer, false);
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->body(), UserListsPanelState::Body::Failure);
        QCOMPARE(panel->errorCode(), u"blocked"_s);
    }

    // The member changes while the first member's lists load: only the second member's lists show.
    void staleAnswerDropped()
    {
        _f->addCustom(moviegoer, u"Of Movie Goer"_s, QString(), true, u"2025-03-01 12:00:00"_s);
        _f->addCustom(3, u"Of Kino Fan"_s, QString(), true, u"2025-03-01 12:00:00"_s);
        // Carries the same name as the site's own list for moviegoer, so that name in the final
        // rows would mean the first member's answer was used.
        ScriptedResponse late = listsAnswer({listJson(9, u"custom_9"_s, u"Of Movie Goer"_s, false, QVariant())});
        late.delay = std::chrono::milliseconds(300);
        _f->w.site.routeOnce("GET", SiteDouble::apiPath(u"/user/2/lists"), late);
        std::unique_ptr<UserListsPanelState> panel = _f->open(moviegoer, false);
        // The request must be with the site before the member changes, or the late answer would
        // not belong to the first member.
        QVERIFY(_f->w.site.waitForRequests(1));
        panel->setUserId(3);
        QVERIFY(UserListsSite::settled(*panel));
        // Outlasts the 300 ms delay, so the old answer has arrived and been dropped before the
        // rows are compared.
        letTimePass(600);
        QCOMPARE(column(*panel->rows(), UserListRowsModel::NameRole), QStringList {u"Of Kino Fan"_s});
    }

    // The panel's counterpart to editorDeletedWhileSaving(): the answer comes back 200 ms later to
    // a panel that no longer exists, and the test passes if nothing crashes or warns. No one signs
    // in, so the load is the first request.
    void deletedMidRequest()
    {
        ScriptedResponse slow = listsAnswer({});
        slow.delay = std::chrono::milliseconds(200);
        _f->w.site.route("GET", SiteDouble::apiPath(u"/user/2/lists"), slow);
        std::unique_ptr<UserListsPanelState> panel = _f->open(moviegoer, false);
        QVERIFY(_f->w.site.waitForRequests(1));
        panel.reset();
        letTimePass(400);
    }

    void timeOut()
    {
        _f->w.site.route("GET", SiteDouble::apiPath(u"/user/2/lists"), ScriptedResponse::hang());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/user/2/lists.* failed without an answer"_s));
        std::unique_ptr<UserListsPanelState> panel = _f->open(moviegoer, false, {}, std::chrono::milliseconds(100));
        // Checked before any waiting, while the silent site still holds the request: a first load
        // shows the spinner until the 100 ms run out.
        QCOMPARE(panel->body(), UserListsPanelState::Body::Spinner);
        QVERIFY(UserListsSite::settled(*panel));
        QCOMPARE(panel->body(), UserListsPanelState::Body::Failure);
        // The site sent nothing, so this text must come from the client.
        QVERIFY(!panel->errorMessage().isEmpty());
    }
};

// The class carries Q_OBJECT inside a .cpp file, so its moc output has to be included here, after
// the full class definition.
REELMONDE_TEST_CASE(TestUserListsPanel)
#include "test_user_lists_panel.moc"
