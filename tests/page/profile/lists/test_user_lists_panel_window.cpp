/*
 * Drives the lists tab through a window: hostQml is loaded with four context properties, presses
 * and keys go in as input events, and results are read from the state objects behind the QML and
 * from the requests the sample site recorded. init() builds a fresh site with three seeded lists
 * for each test row. A test then signs in if it needs to, opens the window and waits until the
 * panel is settled before it touches an item. Answers and animations arrive through the event
 * loop, so later states are awaited with the QTRY macros.
 */
#include "page/profile/lists/user_list_editor_state.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"
#include "support/test_output.h"
#include "user_lists_fixture.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// Statically linked QML modules need these references, or the linker may drop the plugins and the
// imports in hostQml would not resolve.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_Pages_ProfilePlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int moviegoer = 2;

// windowWidth, darkTheme, memberId and ownProfile are not declared here: they are context
// properties that have to be set on the engine's context before this text is loaded. OverlayHost
// comes after the tab, so it is stacked above it.
const QString hostQml = uR"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Reelmonde.Widgets
import Reelmonde.Pages.Profile
ApplicationWindow {
    visible: true
    width: windowWidth
    height: 760
    color: Theme.surface
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.secondary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    Component.onCompleted: Theme.dark = darkTheme
    UserProfileListsTab { anchors.fill: parent; userId: memberId; isOwnProfile: ownProfile; ownerName: "Movie Goer" }
    OverlayHost {}
}
)"_s;

} // namespace

// The Lists tab in a window against the sample site: one's own lists with the add, edit and delete
// buttons, the editor dialog, and another member's read-only lists, in both themes at two widths.
class TestUserListsPanelWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<UserListsSite> _f;

    // The three dates rise from March to September, so the private list stays in the middle
    // whether the newest or the oldest comes first. screenshots() relies on that when it edits
    // index 1. Two of the three lists are public, which matches the two cards a visitor is
    // expected to see.
    void seed()
    {
        _f->addCustom(moviegoer, u"Noches de cine negro"_s, u"Para ver con calma"_s, true, u"2025-03-01 12:00:00"_s, 6);
        _f->addCustom(moviegoer, u"Pendientes de la Filmoteca"_s,
                      u"Todo lo que proyectan este trimestre y quiero ver en pantalla grande, con sus horarios."_s,
                      false, u"2025-06-01 12:00:00"_s, 14);
        _f->addCustom(moviegoer, u"Cortos"_s, QString(), true, u"2025-09-01 12:00:00"_s, 2);
    }

    // The member shown is fixed to moviegoer; a test about another member has to set the four
    // properties itself, as rankGateShowsNoDialog() does.
    bool open(int width, bool dark, bool own)
    {
        QQmlContext *context = _f->w.newEngine();
        context->setContextProperty(u"windowWidth"_s, width);
        context->setContextProperty(u"darkTheme"_s, dark);
        context->setContextProperty(u"memberId"_s, moviegoer);
        context->setContextProperty(u"ownProfile"_s, own);
        return _f->w.show(hostQml);
    }

    // Gives null while the window or the tab does not exist yet, so it can be polled during
    // loading.
    UserListsPanelState *panel() const
    {
        QQuickItem *tab = _f->w.window ? _f->w.window->findChild<QQuickItem *>(u"listsTab"_s) : nullptr;
        return tab ? tab->property("panelState").value<UserListsPanelState *>() : nullptr;
    }

    // Samples the state once and returns at once, so wrap it in QTRY_VERIFY. A missing panel
    // counts as not settled, which keeps a poll from passing before the tab is there.
    bool settled() const
    {
        UserListsPanelState *state = panel();
        return state && !state->loading() && !state->deleting();
    }

    // Unlike panel() this uses the window without a null check, so call it after a successful
    // open(). Null means that no dialog exists, which is how the tests tell that it has closed.
    UserListEditorState *editor() const
    {
        // The dialog is a child of the panel, not of an item.
        const QList<QObject *> dialogs = _f->w.window->findChildren<QObject *>(u"listEditorDialog"_s);
        return dialogs.isEmpty() ? nullptr : dialogs.constFirst()->property("editor").value<UserListEditorState *>();
    }

    // The dialog has faded in (a screenshot during the fade shows the page through it).
    bool dialogOpened() const
    {
        const QList<QObject *> dialogs = _f->w.window->findChildren<QObject *>(u"listEditorDialog"_s);
        return !dialogs.isEmpty() && dialogs.constFirst()->property("opened").toBool();
    }

    // Presses the middle of the item: a 40 by 20 button is hit at its own point (20, 10), mapped
    // to the window. A failed QVERIFY returns from this helper alone, so the calling test runs on
    // to its next check.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        QTest::mouseClick(_f->w.window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    void saveScreenshot(const QString &name)
    {
        // The spy is set up before update() asks for a frame, so the swap cannot slip by unseen.
        // Waiting for it lets the latest changes be drawn before the window is grabbed.
        QSignalSpy frame(_f->w.window, &QQuickWindow::frameSwapped);
        _f->w.window->update();
        QVERIFY(waitForSignal(frame));
        QVERIFY(_f->w.window->grabWindow().save(testOutputDir(u"screenshots"_s) + u'/' + name + u".png"_s));
    }

private Q_SLOTS:
    // Runs before each data row, so lists created or edited by one row do not reach the next. If a
    // check here fails, Qt Test skips the test function.
    void init()
    {
        failOnUnexpectedWarnings();
        _f = std::make_unique<UserListsSite>();
        QVERIFY(_f->start());
        seed();
    }
    void cleanup()
    {
        // The window closes while the site and the other members of the fixture are still alive;
        // reset() then destroys them.
        _f->w.close();
        _f.reset();
    }

    void screenshots_data() { addWidthThemeRows(); }
    void screenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QVERIFY(_f->signIn(u"moviegoer"_s));
        QVERIFY(open(width, dark, true));
        QTRY_VERIFY(settled());
        const QString suffix = u"-%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s);
        // Three of the seven cards are the seeded ones. The other four are there without seed()
        // and must carry no edit or delete button, hence the count of 3 for both.
        QCOMPARE(_f->w.items(u"listCard"_s).size(), 7);
        QCOMPARE(_f->w.items(u"editListButton"_s).size(), 3);
        QCOMPARE(_f->w.items(u"deleteListButton"_s).size(), 3);
        QVERIFY(_f->w.item(u"addListButton"_s));
        saveScreenshot(u"profile-lists"_s + suffix);
        click(_f->w.item(u"addListButton"_s));
        // Three separate waits: the editor state exists first, then the fade has ended, then the
        // name field can be found. Leaving out the second could save a half transparent dialog.
        QTRY_VERIFY(editor());
        QTRY_VERIFY(dialogOpened());
        QTRY_VERIFY(_f->w.item(u"listNameField"_s));
        saveScreenshot(u"profile-list-editor"_s + suffix);
        // Saving without a name says why and keeps the dialog.
        click(_f->w.item(u"saveButton"_s));
        QTRY_COMPARE(editor()->nameError(), u"This field is required"_s);
        saveScreenshot(u"profile-list-editor-required"_s + suffix);
        click(_f->w.item(u"cancelButton"_s));
        // The old dialog has to be gone before another is opened, since editor() takes the first
        // one it finds.
        QTRY_VERIFY(!editor());
        // Editing the private list with the long description: the fields hold what it has.
        const QList<QQuickItem *> edits = _f->w.items(u"editListButton"_s);
        QCOMPARE(edits.size(), 3);
        click(edits.at(1));
        QTRY_VERIFY(editor() && dialogOpened());
        QCOMPARE(editor()->name(), u"Pendientes de la Filmoteca"_s);
        QVERIFY(!editor()->isPublic());
        saveScreenshot(u"profile-list-editor-edit"_s + suffix);
    }

    void otherMemberScreenshots_data() { addWidthThemeRows(); }
    void otherMemberScreenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        // There is no signIn() in this test, and ownProfile is false, so the private list and the
        // add and edit buttons must be missing.
        QVERIFY(open(width, dark, false));
        QTRY_VERIFY(settled());
        QCOMPARE(_f->w.items(u"listCard"_s).size(), 2);
        QVERIFY(!_f->w.item(u"addListButton"_s));
        QVERIFY(!_f->w.item(u"editListButton"_s));
        saveScreenshot(u"profile-lists-visitor-%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s));
    }

    // The member types a name, makes it private and saves: the dialog closes and the new list shows.
    void createThroughTheDialog()
    {
        QVERIFY(_f->signIn(u"moviegoer"_s));
        QVERIFY(open(900, false, true));
        QTRY_VERIFY(settled());
        click(_f->w.item(u"addListButton"_s));
        QTRY_VERIFY(_f->w.item(u"listNameField"_s));
        // The press gives the field the keyboard focus; the keys below are sent to the window,
        // which passes them to whatever item has it.
        click(_f->w.item(u"listNameField"_s));
        for (const char key : QByteArrayLiteral("Ciclo Erice"))
            QTest::keyClick(_f->w.window, key);
        QTRY_COMPARE(editor()->name(), u"Ciclo Erice"_s);
        // "Ciclo Erice" is 11 characters with the space, out of the 50 allowed.
        QCOMPARE(editor()->nameCounter(), u"11/50"_s);
        click(_f->w.item(u"privateToggle"_s));
        QQuickItem *hint = _f->w.item(u"listVisibilityHint"_s);
        QVERIFY(hint);
        QTRY_COMPARE(hint->property("text").toString(), u"Only you can see its content"_s);
        click(_f->w.item(u"saveButton"_s));
        QTRY_VERIFY(!_f->w.item(u"listEditorDialog"_s) && !editor());
        QTRY_VERIFY(settled());
        // The seven lists from before plus the new one. The card count is awaited because the
        // panel may reload after the dialog has gone.
        QTRY_COMPARE(_f->w.items(u"listCard"_s).size(), 8);
        const QList<RecordedRequest> sent = _f->requests("POST", u"/lists"_s);
        // One press must send one request. The body also pins the format: a description left blank
        // is not sent at all.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.constFirst().body, QByteArray(R"({"name":"Ciclo Erice","is_public":false})"));
    }

    // A message at the bottom of the window (the welcome after signing in) would cover the add button, and a
    // press there would only hide the message: the button rises above the bar while it shows.
    void addButtonRisesAboveTheSnackBar()
    {
        QVERIFY(_f->signIn(u"moviegoer"_s));
        QVERIFY(open(900, false, true));
        QTRY_VERIFY(settled());
        UiKit *kit = UiKit::of(_f->w.engine.get());
        QVERIFY(kit);
        QQuickItem *button = _f->w.item(u"addListButton"_s);
        QVERIFY(button);
        const auto bottomOf = [](QQuickItem *item) { return item->mapToScene(QPointF(0, item->height())).y(); };
        // Measured before any bar shows, so it can serve both as proof of the overlap and as the
        // place to return to.
        const qreal restingBottom = bottomOf(button);

        kit->snackBar()->showRegular(u"Welcome!"_s, {});
        QQuickItem *bar = _f->w.item(u"snackBar"_s);
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        // Checks that the case is real: at its resting place the button would reach below the top
        // edge of the bar.
        QVERIFY(restingBottom > bar->mapToScene(QPointF(0, 0)).y());
        // The gap is at least 8 px: with the bar's top at 700 the button must end at 692 or
        // higher. It is polled because the button may still be moving.
        QTRY_VERIFY(bottomOf(button) <= bar->mapToScene(QPointF(0, 0)).y() - 8);
        click(button);
        QTRY_VERIFY(editor());
        // The bar is still up after the press, so the press reached the button and was not spent
        // on hiding the message.
        QVERIFY(kit->snackBar()->shown());

        kit->snackBar()->dismiss();
        QTRY_COMPARE(bottomOf(button), restingBottom);
    }

    // A member below the rank who presses the add button gets the rank message and no dialog.
    void rankGateShowsNoDialog()
    {
        QVERIFY(_f->signIn(u"kinofan"_s));
        // Gives this member a list to edit, since the seeded ones belong to moviegoer. It is added
        // before the window loads, so the first load already includes it.
        _f->addCustom(3, u"Mine"_s, QString(), true, u"2025-03-01 12:00:00"_s);
        QQmlContext *context = _f->w.newEngine();
        context->setContextProperty(u"windowWidth"_s, 900);
        context->setContextProperty(u"darkTheme"_s, false);
        context->setContextProperty(u"memberId"_s, 3);
        context->setContextProperty(u"ownProfile"_s, true);
        QVERIFY(_f->w.show(hostQml));
        QTRY_VERIFY(settled());
        UiKit *kit = UiKit::of(_f->w.engine.get());
        QVERIFY(kit);
        click(_f->w.item(u"addListButton"_s));
        QTRY_COMPARE(kit->snackBar()->message(), u"You need the Fan rank to access this"_s);
        // The absence of a dialog cannot be awaited, so a late one gets 100 ms to appear before
        // the check.
        letTimePass(100);
        QVERIFY(!editor());
        // Editing one's own list still opens the editor.
        click(_f->w.item(u"editListButton"_s));
        QTRY_VERIFY(editor());
        QCOMPARE(editor()->name(), u"Mine"_s);
    }
};

REELMONDE_TEST_CASE(TestUserListsPanelWindow)
#include "test_user_lists_panel_window.moc"
