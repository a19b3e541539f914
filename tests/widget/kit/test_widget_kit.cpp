/*
 * Checks the widget kit on two levels: models, gestures, painters and caches built directly in a
 * test, and QML parts shown in a window and driven by simulated clicks and keys. Window tests call
 * `openWindow` first; it builds the engine and sets the window and kit pointers that later steps
 * use, and `cleanup` drops them after the test. Outside parties are replaced by recorders and
 * scripts, such as a page loader, a clipboard, a share service and local HTTP servers, which count
 * what reaches them and can hold an answer back. Tables in the `_data` functions feed the rows
 * that the function of the same name checks. Steps that depend on the event loop are polled with a
 * time limit, while synchronous ones are compared straight after the call.
 */
#include "api/reelmonde_members_api.h"
#include "core/rank_localization.h"
#include "support/community_api_fixture.h"
#include "support/lookup_value.h"
#include "support/test_case.h"
#include "widget/kit/display_density.h"
#include "widget/kit/field/country_list_model.h"
#include "widget/kit/field/reelmonde_notes_input_formatter.h"
#include "widget/kit/picture/cached_image_source.h"
#include "widget/kit/picture/decoded_picture_cache.h"
#include "widget/kit/picture/icon_image_provider.h"
#include "widget/kit/picture/picture_decoder.h"
#include "widget/kit/picture/qr_code_item.h"
#include "widget/kit/picture/qr_code_matrix.h"
#include "widget/kit/picture/reelmonde_image_cache.h"
#include "widget/kit/picture/rounded_box.h"
#include "widget/kit/reelmonde_theme.h"
#include "widget/kit/scroll/drag_pull_gesture.h"
#include "widget/kit/scroll/wheel_pull_gesture.h"
#include "widget/kit/scroll/wheel_scroll.h"
#include "widget/kit/share/share_link_sheet_request.h"
#include "widget/kit/sheet/paginated_user_list_model.h"
#include "widget/kit/sheet/sheet_drag_model.h"
#include "widget/kit/ui_kit.h"
#include "widget/kit/widget_setup.h"
#include "widget/review/spoiler_tag_inserter.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHttpServer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

// The `import Reelmonde.Widgets` in the inline QML below needs this module's plugin. When the
// plugin is linked statically, Qt registers it only if it is imported by name like this.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Scripted page loader: answers each offset from `replies`, or holds the answer until `release`.
class PageScript : public QObject
{
    Q_OBJECT
public:
    // Keyed by offset. An offset without an entry is answered as a failed page with the text "no
    // page", so a request to an unexpected offset shows up as an error and not as an empty list.
    QMap<int, QVariantMap> replies;
    // Filled as soon as a request arrives, before any hold, so a test can count requests that
    // still wait for their answer.
    QList<int> requests;
    // Read once per request, when it arrives. Clearing it does not let go a request that already
    // waits; that takes `released`.
    bool hold = false;
    // Looked at after the hold, so it decides how a request ends at the moment it is let go.
    bool throwError = false;
Q_SIGNALS:
    // One emission resumes every request waiting at that moment; requests cannot be let go one by
    // one. Another test also uses it as a plain gate for a save action.
    void released();
};

// QCoro tasks start running when called, so without `hold` the whole answer is ready before the
// caller gets the task back. That is why the member page tests may compare rows right after
// `reload` without polling. The script is held as a plain pointer and must outlive its waiting
// requests.
QCoro::Task<QVariantMap> scriptedPage(PageScript *script, int offset)
{
    script->requests.append(offset);
    if (script->hold)
        co_await qCoro(script, &PageScript::released);
    if (script->throwError)
        throw std::runtime_error("loader broke");
    // The reply is looked up after the wait, so a test may still change `replies` while the
    // request is held.
    co_return script->replies.value(offset, {{u"success"_s, false}, {u"errorMessage"_s, u"no page"_s}});
}

// Builds a good page reply with consecutive ids: `page(4, 2, false)` holds users 4 and 5, named
// "user4" and "user5". `hasMore` and `limit` are variants so that a test can send values of the
// wrong type, such as the text "true".
QVariantMap page(int firstId, int count, const QVariant &hasMore, const QVariant &limit = {})
{
    QVariantList users;
    for (int i = 0; i < count; ++i)
        users.append(QVariantMap {{u"id"_s, firstId + i}, {u"username"_s, u"user%1"_s.arg(firstId + i)}});
    QVariantMap reply {{u"success"_s, true}, {u"users"_s, users}, {u"has_more"_s, hasMore}};
    // An invalid variant leaves the key out altogether. A reply without a limit is a different
    // case from a limit of 0, and both are tested.
    if (limit.isValid())
        reply.insert(u"limit"_s, limit);
    return reply;
}

// An opaque red PNG made in memory. Being opaque, it lets the tests for shapes take any
// transparent pixel in the result as cut away by the decoder.
QByteArray pngBytes(QSize size = {8, 8})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Records every copy; holds it until `release` when told to, and can be told to fail.
class RecordingClipboard : public Clipboard
{
    Q_OBJECT
public:
    QStringList copied;
    // Counts the copies that got past the hold, failing ones included, while `copied` grows for
    // successful ones. With both, a test can tell a copy that failed from one that was not tried
    // yet.
    int attempts = 0;
    bool hold = false;
    // Read after the hold, so the outcome belongs to the moment of release.
    bool fail = false;
    // Records a copy in two stages: it may wait for `released`, then counts the attempt, and then
    // either throws or stores the text. A test can therefore act between the click that starts a
    // copy and its end, for example by closing the sheet.
    QCoro::Task<> setText(const QString &text) override
    {
        // The clipboard may be destroyed while the copy waits. The guarded pointer is checked
        // after the wait, and a vanished clipboard ends in the same exception as a failing one,
        // before any member is touched.
        QPointer<RecordingClipboard> self(this);
        if (hold)
            co_await qCoro(this, &RecordingClipboard::released);
        if (self)
            ++self->attempts;
        if (!self || self->fail)
            throw std::runtime_error("clipboard unavailable");
        self->copied.append(text);
    }
Q_SIGNALS:
    void released();
};

class RecordingShareService : public ShareService
{
    Q_OBJECT
public:
    // One entry per call, as the pair of text and subject in that order.
    QList<QStringList> shared;
    // Has nothing to wait for, so the entry is there when the call returns. A test can use the
    // empty list to tell whether something else happened before the share.
    QCoro::Task<> share(const QString &text, const QString &subject) override
    {
        shared.append({text, subject});
        co_return;
    }
};

// The 15 format bits as libqrencode places them around the top-left finder, and the copy split
// between the top-right and bottom-left finders.
std::pair<int, int> formatBits(const QrCodeMatrix &m)
{
    // Reads both copies into numbers with the same bit order, so that they can be compared
    // directly. `isDark` takes the column first and then the row.
    const int n = m.size();
    int first = 0;
    int second = 0;
    for (int i = 0; i < 8; ++i) {
        // Goes down column 8 and jumps over row 6, which belongs to the timing pattern: bits 0 to
        // 5 lie in rows 0 to 5, bits 6 and 7 in rows 7 and 8.
        first |= int(m.isDark(8, i < 6 ? i : i + 1)) << i;
        // The second copy runs leftwards along row 8 from the right edge. In a code of 21 modules,
        // bits 0 to 7 are columns 20 down to 13.
        second |= int(m.isDark(n - 1 - i, 8)) << i;
    }
    for (int i = 0; i < 7; ++i) {
        // Goes left along row 8, again without the timing column 6: bit 8 is column 7, then bits 9
        // to 14 are columns 5 down to 0.
        first |= int(m.isDark(i == 0 ? 7 : 6 - i, 8)) << (i + 8);
        // The rest of the second copy goes down column 8 beside the bottom-left finder. With 21
        // modules, bits 8 to 14 are rows 14 to 20; row 13 is left out because a QR code has a
        // fixed dark module there.
        second |= int(m.isDark(8, n - 7 + i)) << (i + 8);
    }
    return {first, second};
}

// Compares a 7 x 7 square with the finder's shape: a dark outer ring, a light ring inside it and a
// dark 3 x 3 centre. Module (1, 1) must be light and (3, 3) dark, so a solid dark square does not
// pass.
bool isFinderPattern(const QrCodeMatrix &m, QPoint origin)
{
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
            const bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            if (m.isDark(origin.x() + x, origin.y() + y) != (ring || centre))
                return false;
        }
    }
    return true;
}

// Gives a text of exactly `length` ASCII characters. Below 31, the length of the fixed start, the
// start itself is cut, so `longUrl(20)` ends inside the host name.
QString longUrl(int length)
{
    QString url = u"https://reelmonde.example/user/"_s;
    // Grows in steps of ten and may overshoot; the cut below takes off the rest. For 60 it goes
    // 31, 41, 51, 61 and then back to 60.
    while (url.size() < length)
        url += u"abcdefghij"_s;
    return url.left(length);
}

QCoro::Task<int> failingAction(QObject *context)
{
    // The short sleep makes the action fail from the event loop and not inside the first call. The
    // caller gets a moment in which the action is still running and can check the state then.
    co_await QCoro::sleepFor(1ms);
    throw std::runtime_error("save failed");
}

} // namespace

// The tests share one object, so anything set in a member lasts into the next test unless
// `cleanup` resets it. Helpers that a test needs but Qt Test must not run as a test stay outside
// the private slots or return a value.
class TestWidgetKit : public QObject
{
    Q_OBJECT

private:
    // Owns the scene. `_window` is the engine's root object, so it must not be used once the
    // engine is reset.
    std::unique_ptr<QQmlApplicationEngine> _engine;
    QQuickWindow *_window = nullptr;
    UiKit *_kit = nullptr;
    // Lives as long as the test object, because the environment variable set once in
    // `initTestCase` keeps pointing at it. Pictures cached by one test or row are therefore still
    // there for the next.
    QTemporaryDir _dataDir;

    // Builds a fresh scene of the given size and waits until it is on screen. Sizes matter to the
    // callers: dialog insets, sheet widths and the points they click are worked out from them.
    void openWindow(int width, int height)
    {
        _engine = std::make_unique<QQmlApplicationEngine>();
        installWidgetKit(*_engine);
        // The scene holds what the kit needs and what the tests look up by name: an `OverlayHost`,
        // a page item and an item inside a popup. The last two differ in where they live, which is
        // what the snack bar test needs.
        _engine->loadData(QByteArrayLiteral(R"(
import QtQuick
import QtQuick.Controls
import Reelmonde.Widgets
ApplicationWindow {
    visible: true
    OverlayHost {}
    Popup { objectName: "menuPopup"; width: 100; height: 100
        Item { objectName: "insidePopup"; width: 10; height: 10 } }
    Item { objectName: "onPage"; width: 10; height: 10 }
})"));
        QVERIFY(!_engine->rootObjects().isEmpty());
        _window = qobject_cast<QQuickWindow *>(_engine->rootObjects().constFirst());
        _window->resize(width, height);
        // Clicks go to window coordinates, so the window must be exposed before a test sends any.
        QVERIFY(QTest::qWaitForWindowExposed(_window, scaledMs(5000)));
        _kit = UiKit::of(_engine.get());
        QVERIFY(_kit);
    }

    // Returns null while no dialog exists. Callers therefore assign the result inside a polling
    // check, because a dialog appears some time after its request is made.
    QObject *findDialog() { return _window->findChild<QObject *>(u"kitDialog"_s); }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the tests. Without a valid directory the image cache would have no
        // place of its own, so this is checked before the path is handed out.
        QVERIFY(_dataDir.isValid());
        // The process-wide image cache lives under the data directory.
        qputenv("REELMONDE_DATA_DIR", _dataDir.path().toUtf8());
    }
    // The pattern matches any text, so a single warning, such as a QML binding error, fails the
    // running test. Qt Test forgets such patterns when a test ends, which is why they are set
    // again before each one.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }
    // Runs after failed tests too, so the next one never starts with the old scene. The pointers
    // are cleared together with the engine, since they would otherwise point into a destroyed
    // scene.
    void cleanup()
    {
        _engine.reset();
        _window = nullptr;
        _kit = nullptr;
    }

    void snackBarColours_data()
    {
        QTest::addColumn<bool>("dark");
        // A variant, because the type may be absent or of any kind. The number -1 means error and
        // 1 means success; each other value in the table gives the neutral colours.
        QTest::addColumn<QVariant>("type");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("text");
        QTest::newRow("error light") << false << QVariant(-1) << QColor(0xB7, 0x1C, 0x1C) << QColor(Qt::white);
        QTest::newRow("error dark") << true << QVariant(-1) << QColor(0xB7, 0x1C, 0x1C) << QColor(Qt::white);
        QTest::newRow("success") << false << QVariant(1) << QColor(0x38, 0x8E, 0x3C) << QColor(Qt::white);
        // Neutral messages are inverted against the page: black on the light theme and white on
        // the dark one. Their text takes the colour that `themeStates` expects of the same theme's
        // surface.
        QTest::newRow("neutral light") << false << QVariant() << QColor(Qt::black) << QColor(0xFA, 0xFA, 0xFA);
        QTest::newRow("neutral dark") << true << QVariant() << QColor(Qt::white) << QColor(0x12, 0x12, 0x12);
        QTest::newRow("other number is neutral")
            << false << QVariant(2) << QColor(Qt::black) << QColor(0xFA, 0xFA, 0xFA);
        // The value starts like the error number but is not a number as a whole, so it must not be
        // read as -1.
        QTest::newRow("text -1 is neutral")
            << false << QVariant(u"-1x"_s) << QColor(Qt::black) << QColor(0xFA, 0xFA, 0xFA);
    }

    void snackBarColours()
    {
        QFETCH(bool, dark);
        QFETCH(QVariant, type);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        ReelmondeTheme theme;
        theme.setDark(dark);
        QCOMPARE(theme.snackBarBackground(type), background);
        QCOMPARE(theme.snackBarForeground(type), text);
    }

    void themeStates()
    {
        ReelmondeTheme light;
        ReelmondeTheme dark;
        dark.setDark(true);
        // Accents are the same in both brightnesses; surfaces and text differ.
        QCOMPARE(light.secondary(), dark.secondary());
        QCOMPARE(light.raisedButtonBackground(true), dark.raisedButtonBackground(true));
        QCOMPARE(light.surface(), QColor(0xFA, 0xFA, 0xFA));
        QCOMPARE(dark.surface(), QColor(0x12, 0x12, 0x12));
        // A disabled button keeps its colours and becomes see-through, with the background at 0.4
        // and the text at 0.6.
        QCOMPARE(light.raisedButtonBackground(false).alphaF(), 0.4f);
        QCOMPARE(light.raisedButtonForeground(false).alphaF(), 0.6f);
        QCOMPARE(light.inputBorderWidth(true, true, false), 2.0);
        // These two lines fix the order of precedence. With all three flags set the error colour
        // wins; with the first one off the disabled colour is used, although the other two are
        // unchanged.
        QCOMPARE(light.inputBorderColor(true, true, true), light.error());
        QCOMPARE(light.inputBorderColor(false, true, true), light.inputDisabledBorderColor());
        // An invalid colour is a result with a meaning here: the theme names no thumb colour for
        // this state.
        QVERIFY(!light.switchThumbColor(true, false).isValid());
        QCOMPARE(light.switchThumbColor(false, true), ReelmondeTheme::withAlpha(light.secondary(), 0.3));
    }

    void snackBarLastsAndOverlayReplaces()
    {
        SnackBarQueue queue;
        // The default is checked before the test shortens it.
        QCOMPARE(queue.durationMs(), 3000);
        // Stretched with the test's pauses, so that a busy machine cannot make a pause outlast a message.
        queue.setDurationMs(scaledMs(800));
        queue.showOverlay(u"first"_s, -1);
        QVERIFY(queue.shown());
        // The pauses are chosen around the 800 ms duration. The second message comes at 500, and
        // the check after 450 more falls at 950: past the first message's end at 800, but well
        // before the second one's at 1300. If the old timer were still running, the bar would be
        // hidden by then.
        letTimePass(500);
        queue.showOverlay(u"second"_s, 1);
        QCOMPARE(queue.message(), u"second"_s);
        // The first message's time is up now; the second one must stay its own full time.
        letTimePass(450);
        QVERIFY(queue.shown());
        QCOMPARE(queue.message(), u"second"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!queue.shown(), 3000);
    }

    void regularSnackBarsQueueAndTapHides()
    {
        SnackBarQueue queue;
        queue.showRegular(u"one"_s, {});
        queue.showRegular(u"two"_s, {});
        QCOMPARE(queue.message(), u"one"_s);
        // Dismissing shows the next waiting message within the same call, so the text can be
        // compared at once without waiting for the event loop.
        queue.dismiss();
        QCOMPARE(queue.message(), u"two"_s);
        QVERIFY(queue.shown());
        queue.dismiss();
        QVERIFY(!queue.shown());
    }

    // While the pages change, regular messages wait and then show in order; an overlay one never waits.
    void heldSnackBarsWaitForThePage()
    {
        SnackBarQueue queue;
        queue.setHeld(true);
        queue.showRegular(u"one"_s, {});
        queue.showRegular(u"two"_s, {});
        QVERIFY(!queue.shown());
        // Letting go of the hold shows the oldest waiting message at once; "two" stays behind it
        // in the queue.
        queue.setHeld(false);
        QCOMPARE(queue.message(), u"one"_s);
        queue.setHeld(true);
        // A dismissal while held must not pull up the next message. "two" goes on waiting.
        queue.dismiss();
        QVERIFY(!queue.shown());
        // The overlay message passes the hold and leaves the queue as it is: after its dismissal
        // and the end of the hold, "two" still appears.
        queue.showOverlay(u"dialog"_s, -1);
        QCOMPARE(queue.message(), u"dialog"_s);
        queue.dismiss();
        queue.setHeld(false);
        QCOMPARE(queue.message(), u"two"_s);
        queue.dismiss();
        QVERIFY(!queue.shown());
    }

    // The item passed along with the message decides how it is shown. One that lives inside a
    // popup makes the message an overlay, one on the page makes it a regular message.
    void snackBarFromPopupIsOverlay()
    {
        openWindow(800, 600);
        auto *popup = _window->findChild<QObject *>(u"menuPopup"_s);
        QMetaObject::invokeMethod(popup, "open");
        auto *inside = _window->findChild<QQuickItem *>(u"insidePopup"_s);
        auto *onPage = _window->findChild<QQuickItem *>(u"onPage"_s);
        // The item inside the popup becomes visible when the popup opens. The second message has
        // to wait for that, or the item would not yet be part of an open popup.
        QTRY_VERIFY(inside->isVisible());
        _kit->showCustomSnackBar(u"page"_s, -1, onPage);
        QVERIFY(!_kit->snackBar()->overlay());
        _kit->showCustomSnackBar(u"popup"_s, -1, inside);
        QVERIFY(_kit->snackBar()->overlay());
        // The first message is still showing at this point, so this also checks that the overlay
        // replaced it and did not queue behind it.
        QCOMPARE(_kit->snackBar()->message(), u"popup"_s);
        auto *bar = _window->findChild<QQuickItem *>(u"snackBar"_s);
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(bar->property("color").value<QColor>(), QColor(0xB7, 0x1C, 0x1C));
    }

    void dialogInset_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("inset");
        // The expected insets give dialog widths of 800, 568 and 800. They agree with a dialog
        // that is 800 wide where the window has room for it and otherwise leaves 16 px on either
        // side: 600 - 2 x 16 = 568.
        QTest::newRow("1000 px") << 1000 << 100.0;
        QTest::newRow("600 px") << 600 << 16.0;
        QTest::newRow("2000 px") << 2000 << 600.0;
    }

    void dialogInset()
    {
        QFETCH(int, windowWidth);
        QFETCH(qreal, inset);
        openWindow(windowWidth, 700);
        _kit->showConfirmDialogGlobal(u"Delete?"_s, u"Title"_s);
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = findDialog()));
        QTRY_COMPARE(dialog->property("opened").toBool(), true);
        QCOMPARE(dialog->property("x").toReal(), inset);
        // Position and width are checked separately, so a dialog of the right width that is not
        // centred fails on the line above.
        QCOMPARE(dialog->property("width").toReal(), windowWidth - 2 * inset);
    }

    // The file pick lists only the files its filter names (and the folders to walk into), not every file of
    // the folder under a filter that merely reads "*.csv".
    void filePickListsWhatItsFilterNames_data()
    {
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<QStringList>("listed");
        // The folder appears in the expected list of each row, because the filter applies to files
        // and not to the folders a user may open.
        QTest::newRow("export files") << QStringList {u"csv"_s} << QStringList {u"a.csv"_s, u"c.csv"_s, u"folder"_s};
        QTest::newRow("two extensions") << QStringList {u"csv"_s, u"txt"_s}
                                        << QStringList {u"a.csv"_s, u"b.txt"_s, u"c.csv"_s, u"folder"_s};
        // An empty list of extensions means no filter, so "d.json" appears in this row alone.
        QTest::newRow("any file") << QStringList()
                                  << QStringList {u"a.csv"_s, u"b.txt"_s, u"c.csv"_s, u"d.json"_s, u"folder"_s};
    }
    void filePickListsWhatItsFilterNames()
    {
        QFETCH(QStringList, extensions);
        QFETCH(QStringList, listed);
        QTemporaryDir folder;
        for (const QString &name : {u"a.csv"_s, u"b.txt"_s, u"c.csv"_s, u"d.json"_s}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(folder.path()).mkdir(u"folder"_s));
        openWindow(1000, 700);
        // The extensions go in without a dot or a star; making a name filter out of them is the
        // kit's part.
        KitRequest *request = _kit->pickFile(extensions, u"Pick"_s);
        QVERIFY(request);
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = _window->findChild<QObject *>(u"filePickDialog"_s)));
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));
        // The files the dialog's own list shows: its folder model's rows.
        const auto shown = [this] {
            // The dialog has no public way to read its rows, so its folder model is found among
            // the window's objects by class name, and the role by its name. Without a match the
            // list stays empty and the comparison fails.
            QStringList names;
            for (QObject *object : _window->findChildren<QObject *>()) {
                if (qstrcmp(object->metaObject()->className(), "QQuickFolderListModel") != 0)
                    continue;
                const auto *model = qobject_cast<QAbstractItemModel *>(object);
                const int nameRole = model->roleNames().key("fileName", -1);
                for (int row = 0; row < model->rowCount(); ++row)
                    names.append(model->index(row, 0).data(nameRole).toString());
            }
            // The order of the rows is not under test, and folders may be listed apart from files.
            // Sorting makes the result comparable with the alphabetical lists in the table.
            names.sort();
            return names;
        };
        // Polled, because the folder model reads the directory in the background after
        // `currentFolder` changes.
        QTRY_COMPARE(shown(), listed);
        request->dismiss();
    }

    void confirmDismissedOutsideIsFalse()
    {
        openWindow(1000, 700);
        DialogRequest *request = _kit->showConfirmDialogGlobal(u"Sure?"_s, u"Title"_s, u"Go"_s, true);
        // Starts with a text that no dialog returns, so "answered false" differs from "not
        // answered yet".
        QVariant answer = u"none"_s;
        connect(request, &KitRequest::finished, this, [&answer](const QVariant &v) { answer = v; });
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = findDialog()));
        // The dialog must be fully open before the click. With a window 1000 wide it starts at x =
        // 100, so the point (5, 5) lies outside it.
        QTRY_COMPARE(dialog->property("opened").toBool(), true);
        QTest::mouseClick(_window, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(answer, QVariant(false));
    }

    void infoDialogIgnoresOutsideTap()
    {
        openWindow(1000, 700);
        DialogRequest *request = _kit->showInfoDialogGlobal(u"OK"_s, u"Message"_s, u"Title"_s);
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = findDialog()));
        QTRY_COMPARE(dialog->property("opened").toBool(), true);
        QTest::mouseClick(_window, Qt::LeftButton, {}, QPoint(5, 5));
        // Nothing is supposed to happen, so there is no condition to poll. The pause gives a wrong
        // dismissal time to take effect before the checks.
        letTimePass(50);
        QVERIFY(!request->done());
        QVERIFY(dialog->property("visible").toBool());
    }

    // Escape in the window answers the topmost dialog or sheet, one at a time; a dialog that a tap outside
    // cannot close holds the key back; a sheet that stepped aside for a page of its own leaves it to the page.
    void escapeGoesToTheTopmostOverlay()
    {
        openWindow(800, 600);
        // Key events go to the active window, so the test waits for activation before it presses
        // anything.
        _window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(_window));
        KitOverlayStack *overlays = _kit->overlays();
        // The result says whether an overlay took the key. With nothing open it is false, and the
        // key is left for the page.
        QVERIFY(!overlays->escape());

        SheetRequest *sheet = _kit->showReelmondeCountryPicker({}, u"Country"_s);
        DialogRequest *confirm = _kit->showConfirmDialogGlobal(u"Sure?"_s, u"Title"_s);
        // The list runs from the oldest overlay to the newest, so the last entry is the one that
        // Escape reaches.
        QVERIFY(overlays->open() == (QList<KitRequest *> {sheet, confirm}));
        QTest::keyClick(_window, Qt::Key_Escape);
        QTRY_VERIFY(confirm->done());
        QCOMPARE(confirm->resultValue(), QVariant(false));
        QVERIFY(!sheet->done());

        // A suspended sheet neither closes nor claims the key, although it is still open. Once it
        // is resumed, it takes part again.
        sheet->setSuspended(true);
        QVERIFY(!overlays->escape());
        QVERIFY(!sheet->done());
        sheet->setSuspended(false);

        DialogRequest *info = _kit->showInfoDialogGlobal(u"OK"_s, u"Read me"_s, u"Title"_s);
        QTest::keyClick(_window, Qt::Key_Escape);
        // The key press above changed nothing, and here `escape` still returns true: the dialog
        // consumes the key without closing, so neither the sheet below nor the page gets it.
        QVERIFY(overlays->escape());
        QVERIFY(!info->done());
        QVERIFY(!sheet->done());
        // This dialog has to be answered explicitly. After that the sheet is the topmost overlay
        // again and the next Escape closes it.
        info->finish(QVariant());
        QTRY_VERIFY(overlays->open() == QList<KitRequest *> {sheet});
        QTest::keyClick(_window, Qt::Key_Escape);
        QTRY_VERIFY(overlays->open().isEmpty());
        // The request leaves the stack before its visual part is gone, so the sheet's object is
        // waited for separately.
        QTRY_VERIFY(!_window->findChild<QObject *>(u"draggableSheet"_s));
    }

    void textEditAnswers()
    {
        DialogRequest edit(DialogRequest::Kind::TextEdit, {});
        // A dismissed text edit gives an invalid value, which differs from an empty text that was
        // saved. A confirm dialog answers false in the same situation.
        edit.dismiss();
        QVERIFY(edit.done());
        QVERIFY(!edit.resultValue().isValid());
    }

    void saveChangesIgnoresPressesWhileSaving()
    {
        openWindow(1000, 700);
        // Only the `released` signal of the page script is used, to keep the save action pending.
        PageScript gate;
        int saves = 0;
        int discards = 0;
        DialogRequest *request = _kit->showConfirmSaveChangesDialog(
            [&discards]() -> QCoro::Task<void> {
                ++discards;
                co_return;
            },
            [&saves, &gate]() -> QCoro::Task<bool> {
                ++saves;
                co_await qCoro(&gate, &PageScript::released);
                co_return true;
            });
        QVariant answer;
        connect(request, &KitRequest::finished, this, [&answer](const QVariant &v) { answer = v; });
        QTRY_VERIFY(findDialog());
        // The save action starts inside this call and stops at the gate, so `saving` is already
        // true on the next line.
        request->pressSave();
        QVERIFY(request->saving());
        // While the save is pending, a second save, a discard and a dismissal are all ignored. The
        // counters show that no action ran twice, and `done` shows that the dialog is still
        // waiting for the result.
        request->pressSave();
        request->pressDiscard();
        request->dismiss();
        QCOMPARE(saves, 1);
        QCOMPARE(discards, 0);
        QVERIFY(!request->done());
        Q_EMIT gate.released();
        QTRY_VERIFY(request->done());
        QCOMPARE(answer.toMap(), DialogRequest::saveResult(true, true));
        // The answer comes first and the dialog's object disappears later, hence a second wait.
        QTRY_VERIFY(!findDialog());
    }

    // Tests the request alone, without a window. The sleep in the action lets the test see the
    // saving state before the exception arrives and ends it.
    void saveChangesFailingActionGivesButtonsBack()
    {
        DialogRequest request(DialogRequest::Kind::SaveChanges, {});
        request.setActions({}, []() -> QCoro::Task<bool> {
            co_await QCoro::sleepFor(1ms);
            throw std::runtime_error("disk full");
        });
        request.pressSave();
        QVERIFY(request.saving());
        QTRY_VERIFY(!request.saving());
        QVERIFY(!request.done());
        // After the failure the dialog accepts input again. Closing it now reports that nothing
        // was saved, and the failed attempt leaves no trace in the answer.
        request.dismiss();
        QCOMPARE(request.resultValue().toMap(), DialogRequest::saveResult(false, false));
    }

    void loaderRemovedWhenActionFails()
    {
        UiKit kit;
        QObject context;
        bool threw = false;
        // The lambda is a coroutine that outlives this statement, while the lambda object itself
        // is destroyed at the end of it. Captures would be lost with the object; parameters are
        // kept in the coroutine's frame, so the pointers are passed in as arguments.
        [](UiKit *loaderKit, QObject *actionContext, bool *removed) -> QCoro::Task<> {
            try {
                co_await loaderKit->runWithReelmondeBlockingLoader(failingAction(actionContext));
            } catch (const std::runtime_error &) {
                *removed = loaderKit->loaderVisible() == false;
            }
        }(&kit, &context, &threw);
        // The action is still asleep here, so the loader must be up. In the `catch` above, `threw`
        // becomes true only if the loader was already hidden when the exception reached the
        // caller.
        QVERIFY(kit.loaderVisible());
        QTRY_VERIFY(threw);
        QVERIFY(!kit.loaderVisible());
    }

    void loaderHandlesRemoveTheirOwn()
    {
        UiKit kit;
        const int first = kit.showReelmondeBlockingLoader(u"Loading..."_s);
        const int second = kit.showReelmondeBlockingLoader();
        // Each call that shows the loader returns a handle, and the loader stays until the last
        // handle is given back. Taking away the first also takes away its text, so the empty one
        // of the second is shown.
        kit.hideReelmondeBlockingLoader(first);
        QVERIFY(kit.loaderVisible());
        QCOMPARE(kit.loaderMessage(), QString());
        // Giving back the same handle again must not count against the other one. The loader is
        // still visible afterwards.
        kit.hideReelmondeBlockingLoader(first);
        QVERIFY(kit.loaderVisible());
        kit.hideReelmondeBlockingLoader(second);
        QVERIFY(!kit.loaderVisible());
    }

    void formatter_data()
    {
        // `maxLines` limits the number of lines, and the rows with 0 set no such limit.
        // `maxBreaks` is the longest run of line breaks that is kept. The cursor positions count
        // characters from the start of the text.
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("maxBreaks");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<int>("newCursor");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCursor");
        // Each CRLF pair counts as one break, so the text holds a run of three, cut to one. Eight
        // characters become three, and the cursor at the end moves from 8 to 3.
        QTest::newRow("pasted CRLF run") << 0 << 1 << u""_s << u"a\r\n\r\n\r\nb"_s << 8 << u"a\nb"_s << 3;
        QTest::newRow("leading breaks go") << 0 << 1 << u""_s << u"\n\nabc"_s << 5 << u"abc"_s << 3;
        QTest::newRow("lone CR") << 0 << 2 << u"a"_s << u"a\rb"_s << 3 << u"a\nb"_s << 3;
        QTest::newRow("enter after a break") << 0 << 1 << u"ab\n"_s << u"ab\n\n"_s << 4 << u"ab\n"_s << 3;
        QTest::newRow("letter in such a text") << 0 << 1 << u"ab\n"_s << u"aXb\n"_s << 2 << u"aXb\n"_s << 2;
        QTest::newRow("n=2 keeps one empty line") << 0 << 2 << u"a\n"_s << u"a\n\nb"_s << 4 << u"a\n\nb"_s << 4;
        // The cursor moves back by the number of characters removed, wherever they stood: five
        // characters become four, so 3 becomes 2. The row "cursor clamps" shows the lower end,
        // where 1 - 3 is held at 0.
        QTest::newRow("n=2 removes a second one") << 0 << 2 << u"a\n\nb"_s << u"a\n\n\nb"_s << 3 << u"a\n\nb"_s << 2;
        QTest::newRow("below 1 counts as 1") << 0 << 0 << u""_s << u"a\n\nb"_s << 4 << u"a\nb"_s << 3;
        // Three lines are already the maximum, so a break that would begin a fourth is refused and
        // the old text stays.
        QTest::newRow("third break refused") << 3 << 1 << u"a\nb\nc"_s << u"a\nb\nc\n"_s << 6 << u"a\nb\nc"_s << 5;
        // The text has five lines, more than the maximum of three, from before the edit. Since the
        // edit adds no break, it is accepted and the extra lines are kept.
        QTest::newRow("long text loses nothing on delete")
            << 3 << 1 << u"a\nb\nc\nd\nee"_s << u"a\nb\nc\nd\ne"_s << 9 << u"a\nb\nc\nd\ne"_s << 9;
        QTest::newRow("cursor clamps") << 0 << 1 << u""_s << u"\n\n\n"_s << 1 << u""_s << 0;
    }

    void formatter()
    {
        QFETCH(int, maxLines);
        QFETCH(int, maxBreaks);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(int, newCursor);
        QFETCH(QString, expected);
        QFETCH(int, expectedCursor);
        const ReelmondeNotesInputFormatter formatter(maxLines, maxBreaks);
        // The old value is given with its cursor at the end, as after typing.
        const auto out = formatter.formatEditUpdate({oldText, int(oldText.size())}, {newText, newCursor});
        QCOMPARE(out.text, expected);
        QCOMPARE(out.cursor, expectedCursor);
    }

    void sheetRelease_data()
    {
        QTest::addColumn<qreal>("dragPixels");
        QTest::addColumn<qreal>("velocity");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<qreal>("fraction");
        // Available height 1000, fractions 0.9 / 0.5: midpoint 0.7, close below 0.425.
        QTest::newRow("dragged up to the maximum") << -300.0 << 0.0 << false << 0.9;
        // Dragging 200 of 1000 px takes the sheet from 0.9 to 0.7. Exactly at the midpoint it
        // returns to the maximum; one more pixel gives 0.699 and it settles at 0.5.
        QTest::newRow("at the midpoint") << 200.0 << 0.0 << false << 0.9;
        QTest::newRow("just below the midpoint") << 201.0 << 0.0 << false << 0.5;
        // 0.9 - 0.47 = 0.43 is still above the close line of 0.5 x 0.85 = 0.425, so the sheet goes
        // to its minimum. With 480 px it is at 0.42 and closes, and the fraction stays where the
        // drag left it.
        QTest::newRow("just above the close line") << 470.0 << 0.0 << false << 0.5;
        QTest::newRow("below 0.85 x minimum") << 480.0 << 0.0 << true << 0.42;
        // A release faster than 700 closes the sheet whatever its height; exactly 700 does not.
        // The fraction is not changed by the fling.
        QTest::newRow("fling from the top") << 0.0 << 701.0 << true << 0.9;
        QTest::newRow("fling at the limit") << 0.0 << 700.0 << false << 0.9;
    }

    void sheetRelease()
    {
        QFETCH(qreal, dragPixels);
        QFETCH(qreal, velocity);
        QFETCH(bool, closes);
        QFETCH(qreal, fraction);
        SheetDragModel model;
        model.setAvailableHeight(1000);
        QSignalSpy closed(&model, &SheetDragModel::closeRequested);
        // The distance arrives in two halves, so the updates have to add up for the row's numbers
        // to hold.
        model.dragUpdate(dragPixels / 2);
        model.dragUpdate(dragPixels / 2);
        model.dragEnd(velocity);
        QCOMPARE(closed.count(), closes ? 1 : 0);
        // The fraction is the result of divisions and subtractions, so it is compared with a small
        // tolerance.
        QVERIFY(qAbs(model.heightFraction() - fraction) < 1e-9);
    }

    // Each row: wheel events (angle, pixels; "down" leaves the top) and how many refreshes they ask for.
    void wheelPull_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("refreshes");
        // The first number is the wheel angle, 120 for one notch, and the second the touchpad's
        // pixels. One notch stays below the limit and two pass it.
        QTest::newRow("one notch is not enough") << u"120 0"_s << 0;
        QTest::newRow("two notches pass 64 px") << u"120 0; 120 0"_s << 1;
        QTest::newRow("more notches ask once") << u"120 0; 120 0; 120 0; 120 0"_s << 1;
        // 30 + 30 + 5 = 65 is past 64. The next row stops at exactly 64 and asks for nothing, so
        // the limit itself does not count.
        QTest::newRow("touchpad pixels") << u"0 30; 0 30; 0 5"_s << 1;
        QTest::newRow("exactly 64 px is not past it") << u"0 32; 0 32"_s << 0;
        // The opposite direction clears what was gathered, so the last notch stands alone. The
        // pause further down has the same effect.
        QTest::newRow("a turn down starts again") << u"120 0; -120 0; 120 0"_s << 0;
        QTest::newRow("away from the top") << u"down; 120 0; 120 0; 120 0"_s << 0;
        QTest::newRow("a pause starts again") << u"120 0; pause; 120 0"_s << 0;
    }
    void wheelPull()
    {
        QFETCH(QString, events);
        QFETCH(int, refreshes);
        WheelPullGesture gesture;
        QSignalSpy pulled(&gesture, &WheelPullGesture::pulled);
        // The gesture starts out at the top; only "down" changes that. Each event goes in
        // separately, so gathering the distance is left to the gesture.
        for (const QString &event : events.split(u"; "_s)) {
            if (event == u"down")
                gesture.setAtTop(false);
            else if (event == u"pause")
                letTimePass(500);
            else
                gesture.wheel(event.section(u' ', 0, 0).toDouble(), event.section(u' ', 1, 1).toDouble());
        }
        QCOMPARE(pulled.count(), refreshes);
    }

    // Each row: pointer events ("press x y", "move x y", "release", "cancel"; "down" and "top" leave and reach
    // the list's top) and how many refreshes they ask for.
    void dragPull_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("refreshes");
        // From y = 100 to 180 is 80 px down with 2 px sideways, which is enough. The decision
        // falls at the release and not when the limit is crossed.
        QTest::newRow("down past 64 px") << u"press 100 100; move 100 140; move 102 180; release"_s << 1;
        QTest::newRow("exactly 64 px is not past it") << u"press 100 100; move 100 164; release"_s << 0;
        // The pull reached 100 px but stands at 50 when the button is released, and it is this
        // last distance that counts.
        QTest::newRow("back up before letting go") << u"press 100 100; move 100 200; move 100 150; release"_s << 0;
        // 80 px down would be enough alone, but the pointer also moved 200 px sideways, so the
        // drag is not taken as a pull.
        QTest::newRow("mostly sideways") << u"press 100 100; move 300 180; release"_s << 0;
        QTest::newRow("a click") << u"press 100 100; release"_s << 0;
        QTest::newRow("taken by something else") << u"press 100 100; move 100 200; cancel; release"_s << 0;
        QTest::newRow("moves without a press") << u"move 100 100; move 100 300; release"_s << 0;
        QTest::newRow("one release asks once") << u"press 100 100; move 100 300; release; release"_s << 1;
        // The drag scrolled the list first: the pull counts from where the list came back to its top.
        QTest::newRow("away and back, then far enough")
            << u"down; press 100 300; move 100 200; top; move 100 200; move 100 280; release"_s << 1;
        QTest::newRow("away and back, not far enough")
            << u"down; press 100 300; move 100 200; top; move 100 200; move 100 250; release"_s << 0;
    }
    void dragPull()
    {
        QFETCH(QString, events);
        QFETCH(int, refreshes);
        DragPullGesture gesture;
        QSignalSpy pulled(&gesture, &DragPullGesture::pulled);
        for (const QString &event : events.split(u"; "_s)) {
            const QStringList parts = event.split(u' ');
            // "release", "top" and the like carry no numbers. `value` returns an empty text for
            // them, which becomes 0, and the point is not used in their branches.
            const QPointF at(parts.value(1).toDouble(), parts.value(2).toDouble());
            if (event == u"down" || event == u"top")
                gesture.setAtTop(event == u"top");
            else if (parts.first() == u"press")
                gesture.press(at);
            else if (parts.first() == u"move")
                gesture.move(at);
            else if (event == u"release")
                gesture.release();
            else
                gesture.cancel();
        }
        QCOMPARE(pulled.count(), refreshes);
        // Each sequence ends in a release, so the pull must be back at 0 whether or not it asked
        // for a refresh. A leftover would count towards the next drag.
        QCOMPARE(gesture.pull(), 0.0);
    }

    // A notch is the system's wheel lines wherever the pointer is; a touchpad's pixels count as they come.
    void wheelScrollDistance_data()
    {
        QTest::addColumn<qreal>("angle");
        QTest::addColumn<qreal>("pixels");
        QTest::addColumn<qreal>("lines");
        QTest::addColumn<qreal>("extraPixels");
        // The sign turns around: a wheel angle of -120, turned towards the user, is a positive
        // distance.
        QTest::newRow("a notch down") << -120.0 << 0.0 << 1.0 << 0.0;
        QTest::newRow("a notch up") << 120.0 << 0.0 << -1.0 << 0.0;
        QTest::newRow("half a notch") << -60.0 << 0.0 << 0.5 << 0.0;
        // When the device reports pixels, the angle is ignored and not added: the result is 37 px
        // and no lines.
        QTest::newRow("touchpad pixels win") << -120.0 << -37.0 << 0.0 << 37.0;
    }
    void wheelScrollDistance()
    {
        QFETCH(qreal, angle);
        QFETCH(qreal, pixels);
        QFETCH(qreal, lines);
        QFETCH(qreal, extraPixels);
        // The expected length is built from the system's current setting, so the test holds on
        // desktops that scroll a different number of lines per notch.
        const qreal notch = QGuiApplication::styleHints()->wheelScrollLines() * WheelScroll::lineHeight;
        QCOMPARE(WheelScroll::distance(angle, pixels), lines * notch + extraPixels);
    }

    void sheetWithoutHeightIgnoresDrags()
    {
        SheetDragModel model;
        // Without an available height there is nothing to relate the pixels to, so the sheet keeps
        // its starting fraction of 0.9.
        model.dragUpdate(300);
        QCOMPARE(model.heightFraction(), 0.9);
        // With no finite limit from outside, the height is what remains of the window: 800 - 20 -
        // 10 - 100 = 670. The next line shows that a finite limit of 500 is taken as it is.
        QCOMPARE(SheetDragModel::resolveAvailableHeight(qInf(), 800, 20, 10, 100), 670.0);
        QCOMPARE(SheetDragModel::resolveAvailableHeight(500, 800, 20, 10, 100), 500.0);
        // The sheet takes the width it is given, up to 600.
        QCOMPARE(SheetDragModel::sheetWidth(480), 480.0);
        QCOMPARE(SheetDragModel::sheetWidth(1200), 600.0);
        QCOMPARE(SheetDragModel::intrinsicContentHeightLimit(SheetDragModel::intrinsicSheetHeightLimit(300, 0, 0.9)),
                 200.0);
    }

    void intrinsicSheetRelease_data()
    {
        QTest::addColumn<QList<qreal>>("drags");
        QTest::addColumn<qreal>("velocity");
        QTest::addColumn<bool>("closes");
        QTest::newRow("pulled up does not move") << QList<qreal> {-50} << 0.0 << false;
        // 40 + 40 is exactly 80, which does not close the sheet; the next row reaches 81 and does.
        // A sheet with intrinsic height is judged in pixels, not in fractions of the height.
        QTest::newRow("80 px jumps back") << QList<qreal> {40, 40} << 0.0 << false;
        QTest::newRow("81 px closes") << QList<qreal> {40, 41} << 0.0 << true;
        // The upward drag is held at 0 and leaves no debt, so the 60 px that follow are counted in
        // full.
        QTest::newRow("up then down counts from 0") << QList<qreal> {-100, 60} << 0.0 << false;
        QTest::newRow("fling") << QList<qreal> {10} << 800.0 << true;
    }

    void intrinsicSheetRelease()
    {
        QFETCH(QList<qreal>, drags);
        QFETCH(qreal, velocity);
        QFETCH(bool, closes);
        SheetDragModel model;
        model.setIntrinsicHeight(true);
        QSignalSpy closed(&model, &SheetDragModel::closeRequested);
        for (qreal d : std::as_const(drags)) {
            model.dragUpdate(d);
            // Checked after each step, because a negative offset in between would be hidden by
            // later drags.
            QVERIFY(model.dragOffset() >= 0);
        }
        model.dragEnd(velocity);
        QCOMPARE(closed.count(), closes ? 1 : 0);
        // A sheet that stays open jumps back to its place. Where it stands after a close request
        // is left open here.
        if (!closes)
            QCOMPARE(model.dragOffset(), 0.0);
    }

    void sheetAnswers()
    {
        SheetRequest tapOutside(nullptr, u"t"_s, {{u"closeValue"_s, u"cancel"_s}});
        // Dismissing answers with an invalid value even though a close value is set; that value
        // belongs to `closeWithValue`.
        tapOutside.dismiss();
        QVERIFY(tapOutside.done());
        QVERIFY(!tapOutside.resultValue().isValid());
        SheetRequest closeButton(nullptr, u"t"_s, {{u"closeValue"_s, u"cancel"_s}});
        closeButton.closeWithValue();
        QCOMPARE(closeButton.resultValue(), QVariant(u"cancel"_s));
        // The first answer is final. A late dismissal, such as a tap during the closing animation,
        // does not overwrite it.
        closeButton.dismiss();
        QCOMPARE(closeButton.resultValue(), QVariant(u"cancel"_s));
    }

    // The named style a page passes from QML sets the header's title size.
    void sheetStyles()
    {
        openWindow(1000, 800);
        QQmlComponent opener(_engine.get());
        // The sheet is opened from QML on purpose: the style is written there as a named enum
        // value, and the test checks that it survives the trip through the options object.
        opener.setData("import QtQuick\nimport Reelmonde.Widgets\nQtObject {\n"
                       "property Component content: Component { Item { implicitHeight: 120 } }\n"
                       "function open(compact) { return UiKit.showDraggableAppSheet(content, \"Filters\", compact\n"
                       "    ? { style: SheetRequest.Compact, intrinsicHeight: true } : { intrinsicHeight: true }) } }",
                       {});
        std::unique_ptr<QObject> object(opener.create());
        QVERIFY2(object, qPrintable(opener.errorString()));
        for (const bool compact : {true, false}) {
            QVariant answer;
            QVERIFY(QMetaObject::invokeMethod(object.get(), "open", Q_RETURN_ARG(QVariant, answer),
                                              Q_ARG(QVariant, compact)));
            // The request may be deleted once it has been answered, so it is guarded, and the wait
            // at the end of the loop accepts either outcome.
            QPointer<SheetRequest> request = qobject_cast<SheetRequest *>(answer.value<QObject *>());
            QVERIFY(request);
            QCOMPARE(request->titleFontSize(), compact ? 18.0 : 20.0);
            request->dismiss();
            QTRY_VERIFY(!request || request->done());
        }
    }

    void sheetBarrierTapAnswersNothing()
    {
        openWindow(1000, 800);
        QQmlComponent content(_engine.get());
        content.setData("import QtQuick\nItem { implicitHeight: 120 }", {});
        SheetRequest *request = _kit->showDraggableAppSheet(
            &content, u"Filters"_s, {{u"closeValue"_s, u"cancel"_s}, {u"intrinsicHeight"_s, true}});
        QVariant answer = u"none"_s;
        connect(request, &KitRequest::finished, this, [&answer](const QVariant &v) { answer = v; });
        QQuickItem *panel = nullptr;
        // Polled, as the panel is created after the request. The click further down also needs the
        // sheet fully open, because the panel still moves before that.
        QTRY_VERIFY((panel = _window->findChild<QQuickItem *>(u"sheetPanel"_s)));
        QTRY_VERIFY(panel->isVisible());
        QCOMPARE(panel->width(), 600.0);
        QTRY_VERIFY(propertyOf(_window->findChild<QObject *>(u"draggableSheet"_s), "opened").toBool());
        // The content is 120 px high at the bottom of a window 800 px high, so a point 20 px from
        // the top hits the barrier. The answer is then invalid, neither the close value nor the
        // text it started with.
        QTest::mouseClick(_window, Qt::LeftButton, {}, QPoint(500, 20));
        QTRY_VERIFY(request->done());
        QVERIFY(!answer.isValid());
    }

    // A tap on a sheet opened over another reaches the upper sheet only: Qt's modal popup keeps the pointer
    // from the page but hands it on to the pointer handlers of the sheet below, so a tap on a picker's row
    // also tapped the field it covered (and opened the picker again) until the lower sheet stood aside.
    void aSheetOverAnotherTakesItsTapsAlone()
    {
        openWindow(1000, 800);
        QQmlComponent tappable(_engine.get());
        // Both sheets show this same component. Each copy counts the taps that reach it, which
        // shows where a click went.
        tappable.setData("import QtQuick\nItem { property int taps: 0; implicitHeight: 420\n"
                         "TapHandler { onTapped: parent.taps++ } }",
                         {});
        const QVariantMap options {{u"intrinsicHeight"_s, true}};
        SheetRequest *lower = _kit->showDraggableAppSheet(&tappable, u"Filters"_s, options);
        QTRY_COMPARE(_window->findChildren<QQuickItem *>(u"sheetPanel"_s).size(), 1);
        SheetRequest *upper = _kit->showDraggableAppSheet(&tappable, u"Contributor"_s, options);
        QList<QQuickItem *> panels;
        QTRY_COMPARE((panels = _window->findChildren<QQuickItem *>(u"sheetPanel"_s)).size(), 2);
        QVERIFY(lower->covered());
        QVERIFY(!upper->covered());
        // The panels contain many items of the kit. The counter property marks the one made from
        // the component above.
        const auto contentOf = [](QQuickItem *panel) {
            for (QQuickItem *item : panel->findChildren<QQuickItem *>()) {
                if (item->property("taps").isValid())
                    return item;
            }
            return static_cast<QQuickItem *>(nullptr);
        };
        // The lower panel is the taller: the upper one lies over the bottom of its content.
        std::sort(panels.begin(), panels.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
        QQuickItem *lowerContent = contentOf(panels.first());
        QQuickItem *upperContent = contentOf(panels.last());
        QVERIFY(lowerContent && upperContent);
        // The sheets slide in, so a point computed too early would miss. The check passes when two
        // readings 50 ms apart agree; the starting value of (-1, -1) makes the first reading count
        // as movement.
        const auto sheetsStill = [&] {
            return waitFor(
                [&, last = QPointF(-1, -1)]() mutable {
                    const QPointF now = upperContent->mapToScene(QPointF());
                    const bool still = now == last;
                    last = now;
                    letTimePass(50);
                    return still;
                },
                5000);
        };
        QVERIFY(sheetsStill());
        // Taken from the upper content, 60 px below its top edge.
        const QPoint point = upperContent->mapToScene(QPointF(upperContent->width() / 2, 60)).toPoint();
        // A precondition of the test: the point must lie over the lower content as well, or its
        // count of 0 would prove nothing.
        QVERIFY(lowerContent->contains(lowerContent->mapFromScene(QPointF(point))));
        QTest::mouseClick(_window, Qt::LeftButton, {}, point);
        QTRY_COMPARE(upperContent->property("taps").toInt(), 1);
        // The upper sheet has its tap by now. The pause leaves time for a second delivery to the
        // lower one, which must not come.
        letTimePass(100);
        QCOMPARE(lowerContent->property("taps").toInt(), 0);

        // Once the upper sheet is gone, the lower takes its taps again.
        upper->dismiss();
        QTRY_COMPARE(_window->findChildren<QQuickItem *>(u"sheetPanel"_s).size(), 1);
        QVERIFY(!lower->covered());
        // The same point as before, now expected to reach the lower content because nothing covers
        // it.
        QTest::mouseClick(_window, Qt::LeftButton, {}, point);
        QTRY_COMPARE(lowerContent->property("taps").toInt(), 1);
    }

    void memberPages()
    {
        PageScript script;
        // The reply has 3 users but a limit of 20, so the next page is asked for at 20. The offset
        // follows the site's limit and not the number of rows received.
        script.replies[0] = page(1, 3, true, 20);
        script.replies[20] = page(4, 2, false);
        PaginatedUserListModel model(100, [&script](int offset) { return scriptedPage(&script, offset); }, {}, {});
        // Watches the model's signals and indexes during the whole test and fails it when rows
        // change without the proper announcements.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A model that has not asked for anything yet already counts as loading, so a view shows
        // the waiting state and not an empty list.
        QVERIFY(model.loading());
        model.reload();
        QCOMPARE(script.requests, QList<int> {0});
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.offset(), 20);
        QVERIFY(!model.loading());
        QCOMPARE(model.row(0).title, u"user1"_s);
        // At the start of the list a scroll asks for nothing. The later call at 340 of 500 is near
        // enough to the end to load the next page.
        model.scrolled(0, 500);
        QCOMPARE(script.requests.size(), 1);
        model.scrolled(340, 500);
        QCOMPARE(script.requests, (QList<int> {0, 20}));
        QCOMPARE(model.rowCount(), 5);
        QVERIFY(!model.hasMore());
        // A reply without a limit advances by the default one.
        QCOMPARE(model.offset(), 120);
        // At the very end, but the last page said that nothing follows, so no request goes out.
        model.scrolled(500, 500);
        QCOMPARE(script.requests.size(), 2);
    }

    void memberPagesEmptyPageFollowedAtOnce()
    {
        PageScript script;
        // Two empty pages that announce more come before one with a user. A single `reload` has to
        // go through all three, since an empty list could not be scrolled to ask for the next.
        script.replies[0] = page(1, 0, true, 50);
        script.replies[50] = page(1, 0, true, 50);
        script.replies[100] = page(7, 1, false);
        PaginatedUserListModel model(50, [&script](int offset) { return scriptedPage(&script, offset); }, {}, {});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.reload();
        QCOMPARE(script.requests, (QList<int> {0, 50, 100}));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(!model.loading());
    }

    void memberPagesStopOnEndlessEmptyPages_data()
    {
        QTest::addColumn<QVariant>("limit");
        QTest::newRow("limit 0") << QVariant(0);
        // None of these values can serve as a step: 0 would ask for the same page for ever, a
        // negative one would go backwards, and a number sent as text is not accepted as a number.
        QTest::newRow("negative limit") << QVariant(-5);
        QTest::newRow("text limit") << QVariant(u"20"_s);
    }

    void memberPagesStopOnEndlessEmptyPages()
    {
        QFETCH(QVariant, limit);
        PageScript script;
        // The replies reach far beyond the point where the model has to stop, so a stop cannot
        // come from running out of pages.
        for (int offset = 0; offset <= 1000; offset += 10)
            script.replies[offset] = page(1, 0, true, limit);
        PaginatedUserListModel model(10, [&script](int offset) { return scriptedPage(&script, offset); }, {}, {});
        model.reload();
        QCOMPARE(script.requests.size(), PaginatedUserListModel::maxEmptyPageRun);
        // The second request is at 10, the default step given to the model, which shows that the
        // unusable limit was replaced.
        QCOMPARE(script.requests.at(1), 10);
        QVERIFY(!model.loading());
        // The site still claims that more follows. The model gives up that claim after the run of
        // empty pages, so a scroll does not start it again.
        QVERIFY(!model.hasMore());
        QCOMPARE(model.rowCount(), 0);
    }

    void memberPagesLooseFlags()
    {
        PageScript script;
        // The text "true" is not the boolean true, so the model takes the page as the last one.
        QVariantMap reply = page(1, 2, u"true"_s);
        script.replies[0] = reply;
        PaginatedUserListModel model(100, [&script](int offset) { return scriptedPage(&script, offset); }, {}, {});
        model.reload();
        QVERIFY(!model.hasMore());
        reply.insert(u"success"_s, 1);
        script.replies[0] = reply;
        model.reload();
        // A "success" of 1 is not a good page.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.loading());
    }

    void memberPagesFailures()
    {
        PageScript script;
        script.replies[0] = page(1, 2, true, 2);
        PaginatedUserListModel model(
            100, [&script](int offset) { return scriptedPage(&script, offset); }, {},
            [](const QString &error) { return error.trimmed().isEmpty() ? u"Could not load"_s : error.trimmed(); });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy failed(&model, &PaginatedUserListModel::furtherPageFailed);
        model.reload();
        script.replies[2] = {{u"success"_s, false}, {u"errorMessage"_s, u"  Server error "_s}};
        model.loadMore();
        // A failed further page is reported through the signal, and the rows already loaded stay.
        // `errorText` stays empty, because it is meant for a failed first page.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), u"Server error"_s);
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(model.hasMore());
        QVERIFY(model.errorText().isEmpty());
        // The next scroll near the end tries the same page again.
        script.replies[2] = page(3, 1, false);
        model.scrolled(1000, 1000);
        // The failure did not move the offset, so page 2 is asked for twice and no users are
        // skipped.
        QCOMPARE(script.requests, (QList<int> {0, 2, 2}));
        QCOMPARE(model.rowCount(), 3);

        // A failing first page shows the error; Retry starts again at 0.
        script.replies[0] = {{u"success"_s, false}};
        model.reload();
        QCOMPARE(model.errorText(), u"Could not load"_s);
        QCOMPARE(model.rowCount(), 0);
        // An exception from the loader is treated like a failed reply, with its message as the
        // error text.
        script.throwError = true;
        model.reload();
        QCOMPARE(model.errorText(), u"loader broke"_s);
        script.throwError = false;
        script.replies[0] = page(1, 1, false);
        model.reload();
        QVERIFY(model.errorText().isEmpty());
        QCOMPARE(model.rowCount(), 1);
    }

    void memberPagesDropStaleAndLateReplies()
    {
        PageScript script;
        script.hold = true;
        script.replies[0] = page(1, 1, false);
        auto model = std::make_unique<PaginatedUserListModel>(
            100, [&script](int offset) { return scriptedPage(&script, offset); }, PaginatedUserListModel::RowBuilder {},
            PaginatedUserListModel::ErrorTextBuilder {});
        model->reload();
        // Both requests are waiting when the one emission below lets them go together. The model
        // must use one answer and drop the other; otherwise the user would appear twice.
        model->reload();
        Q_EMIT script.released();
        QTRY_COMPARE(model->rowCount(), 1);
        QCOMPARE(script.requests, (QList<int> {0, 0}));
        // Deleted while its page is on the way: the late reply touches nothing.
        model->reload();
        // The script was declared before the model and outlives it, so the loader can still
        // finish. Its result then comes back for a model that no longer exists.
        model.reset();
        Q_EMIT script.released();
        letTimePass(20);
    }

    void memberPagesFromSite()
    {
        CommunityApiFixture f;
        // The single-use routes answer in the order they are added, and the plain route at the end
        // takes what comes after. The sequence is two users, an empty page, one user, a refusal
        // and the last page.
        const QString path = SiteDouble::apiPath(u"/followers/7");
        f.site.routeOnce("GET", path, ScriptedResponse::json(200, R"({"success":true,"limit":20,"has_more":true,
                             "users":[{"id":1,"username":"ana"},{"id":2,"display_name":"Bea","username":"b"}]})"));
        f.site.routeOnce("GET", path,
                         ScriptedResponse::json(200, R"({"success":true,"users":[],"limit":20,"has_more":true})"));
        f.site.routeOnce(
            "GET", path,
            ScriptedResponse::json(
                200, R"({"success":true,"users":[{"id":3,"username":"cai"}],"limit":20,"has_more":true})"));
        const QByteArray refusal = R"({"code":"rest_forbidden","message":"no"})";
        f.site.routeOnce("GET", path, ScriptedResponse::json(403, refusal));
        f.site.route(
            "GET", path,
            ScriptedResponse::json(200, R"({"success":true,"users":[{"id":4,"username":"dan"}],"has_more":false})"));
        PaginatedUserListModel model(50, [](int offset) { return ReelmondeMembersApi::getUserFollowers(7, offset); },
                                     {}, {});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy failed(&model, &PaginatedUserListModel::furtherPageFailed);
        // Reads the offsets from the recorded requests. A request whose first parameter is not a
        // limit of 50 puts a text into the list that no expected list contains, so the comparison
        // fails.
        const auto offsets = [&f, &path] {
            QStringList sent;
            for (const RecordedRequest &request : f.site.requestsTo(path)) {
                if (request.query.value(0) != std::pair(u"limit"_s, u"50"_s))
                    sent.append(u"bad query"_s);
                else
                    sent.append(request.query.value(1).second);
            }
            return sent;
        };

        model.reload();
        QTRY_COMPARE(model.rowCount(), 2);
        QVERIFY(!model.loading());
        // The display name is preferred over the username when both are given.
        QCOMPARE(model.row(1).title, u"Bea"_s);
        QCOMPARE(model.offset(), 20);
        // The empty page that says there are more is followed at once, at the offset its limit gives.
        model.scrolled(1000, 1000);
        QTRY_COMPARE(model.rowCount(), 3);
        QCOMPARE(offsets(), (QStringList {u"0"_s, u"20"_s, u"40"_s}));
        QCOMPARE(model.row(2).userId, 3);
        QVERIFY(!model.loadingMore());
        // Three pages of limit 20 have been read, the empty one included: 3 x 20 = 60.
        QCOMPARE(model.offset(), 60);

        model.loadMore();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), mappedText(403, refusal));
        QCOMPARE(model.rowCount(), 3);
        QVERIFY(model.hasMore());
        QVERIFY(model.errorText().isEmpty());

        // Retried at the same offset; the reply without a limit advances by the site's page of 50.
        model.scrolled(1000, 1000);
        QTRY_COMPARE(model.rowCount(), 4);
        QCOMPARE(offsets(), (QStringList {u"0"_s, u"20"_s, u"40"_s, u"60"_s, u"60"_s}));
        QCOMPARE(model.row(3).title, u"dan"_s);
        QVERIFY(!model.hasMore());
        // The last reply has no limit, so the model's own step of 50 is added to 60.
        QCOMPARE(model.offset(), 110);
    }

    void rankBadge_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("imageName");
        QTest::addColumn<QString>("shownSlug");
        QTest::newRow("first rank") << u"novato"_s << u"rank_1"_s << u"novato"_s;
        // Case and surrounding spaces do not matter. The two rows at the end show the fallback: an
        // unknown or empty slug is shown as the first rank, never as a blank badge.
        QTest::newRow("spaced capitals") << u" Maestro "_s << u"rank_4"_s << u"maestro"_s;
        QTest::newRow("top rank") << u"titan"_s << u"rank_6"_s << u"titan"_s;
        QTest::newRow("unknown slug") << u"bronce"_s << u"rank_1"_s << u"novato"_s;
        QTest::newRow("empty slug") << QString() << u"rank_1"_s << u"novato"_s;
    }

    void rankBadge()
    {
        QFETCH(QString, slug);
        QFETCH(QString, imageName);
        QFETCH(QString, shownSlug);
        openWindow(400, 300);
        QQmlComponent component(_engine.get());
        component.setData("import Reelmonde.Widgets\nRankBadge {}", {});
        std::unique_ptr<QObject> badge(component.createWithInitialProperties({{u"rankSlug"_s, slug}}));
        QVERIFY2(badge, qPrintable(component.errorString()));
        QCOMPARE(badge->property("imageName").toString(), imageName);
        // The label is compared with the result of the translating function and not with a fixed
        // word, so the test does not depend on the language it runs in.
        QCOMPARE(badge->property("label").toString(), localizeReelmondeRankSlug(shownSlug));
        QVERIFY(!badge->property("label").toString().isEmpty());
    }

    void rowDefaults()
    {
        // A display name of spaces gives way to the username, a picture address that is not a text
        // becomes empty, and an id of 0 is kept as it is.
        const auto row = PaginatedUserListModel::defaultRow(
            {{u"id"_s, 0}, {u"username"_s, u"ana"_s}, {u"display_name"_s, u"  "_s}, {u"avatar_url"_s, 5}});
        QCOMPARE(row.userId, 0);
        QCOMPARE(row.title, u"ana"_s);
        QVERIFY(row.avatarUrl.isEmpty());
    }

    void imageCacheServesFromDisk()
    {
        QTemporaryDir dir;
        // Counts what reaches the server. An unchanged count after a fetch means that the file
        // came from the cache.
        int requests = 0;
        const QByteArray png = pngBytes();
        QHttpServer server;
        server.route(u"/<arg>"_s, [&requests, &png](const QString &) {
            ++requests;
            return QHttpServerResponse("image/png", png);
        });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port > 0);
        const auto url = [port](const QString &name) { return QUrl(u"http://127.0.0.1:%1/%2"_s.arg(port).arg(name)); };
        const auto fetch = [](ReelmondeImageCache &cache, const QUrl &u) {
            // An empty text is the answer for a failure, so the waiting state needs a value of its
            // own.
            QString file = u"pending"_s;
            cache.fetch(u, &cache, [&file](const QString &f) { file = f; });
            (void)waitFor([&file] { return file != u"pending"_s; }, 5000);
            return file;
        };
        QDateTime now = QDateTime::currentDateTimeUtc();
        {
            // The inner block destroys this cache. The next one opens the same directory, so it
            // can find the picture only on disk.
            ReelmondeImageCache cache(dir.path() + u"/reelmondeImageCache"_s);
            const QString file = fetch(cache, url(u"a.png"_s));
            QVERIFY(QFile::exists(file));
            QVERIFY(ReelmondeImageCache::ownsFile(file));
            QCOMPARE(requests, 1);
            QCOMPARE(fetch(cache, url(u"a.png"_s)), file);
            QCOMPARE(requests, 1);
        }
        ReelmondeImageCache cache(dir.path() + u"/reelmondeImageCache"_s);
        // The clock reads the local variable, so the test moves time by changing `now` and does
        // not have to wait.
        cache.setClock([&now] { return now; });
        QVERIFY(!fetch(cache, url(u"a.png"_s)).isEmpty());
        QCOMPARE(requests, 1);

        // Addresses of local files and resources are refused without a request, and the answer is
        // empty as for any failure.
        QVERIFY(fetch(cache, QUrl(u"file:///etc/hostname"_s)).isEmpty());
        QVERIFY(fetch(cache, QUrl(u"qrc:/reelmonde/icons/close.svg"_s)).isEmpty());
        QVERIFY(!ReelmondeImageCache::ownsFile(u"/etc/hostname"_s));
        QCOMPARE(requests, 1);

        // More than a year later the stored copy counts as out of date and is fetched again.
        now = now.addDays(366);
        QVERIFY(!fetch(cache, url(u"a.png"_s)).isEmpty());
        QCOMPARE(requests, 2);

        cache.setMaxObjects(2);
        fetch(cache, url(u"b.png"_s));
        // Gives the entries different times of use, so that the cache has an order to go by when
        // the third picture exceeds the maximum of two.
        now = now.addSecs(5);
        fetch(cache, url(u"c.png"_s));
        QCOMPARE(cache.count(), 2);
        QCOMPARE(requests, 4);

        CachedImageSource source;
        source.setCache(&cache);
        source.setUrl(u"file:///etc/passwd"_s);
        QCOMPARE(source.status(), CachedImageSource::Status::Error);
        // Spaces around the address are removed before the lookup. "c.png" is still in the cache,
        // so the number of requests stays at 4.
        source.setUrl(u"  "_s + url(u"c.png"_s).toString() + u" "_s);
        QTRY_COMPARE(source.status(), CachedImageSource::Status::Ready);
        QVERIFY(source.localSource().isLocalFile());
        QCOMPARE(requests, 4);
    }

    // A picture of the cache fetched from a local server: the file the decoder may read.
    static QString cachedPicture(ReelmondeImageCache &cache, const QByteArray &bytes, const QString &name)
    {
        // The server exists only during this call. Callers work with the stored file afterwards,
        // so nothing they do can reach the network again.
        QHttpServer server;
        server.route(u"/<arg>"_s, [&bytes](const QString &) { return QHttpServerResponse("image/png", bytes); });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        if (port == 0)
            return {};
        QString file = u"pending"_s;
        cache.fetch(QUrl(u"http://127.0.0.1:%1/%2"_s.arg(port).arg(name)), &cache,
                    [&file](const QString &f) { file = f; });
        (void)waitFor([&file] { return file != u"pending"_s; }, 5000);
        // A download that did not finish in time gives an empty name, the same as a failed one, so
        // callers have one case to check.
        return file == u"pending"_s ? QString() : file;
    }

    // A cached picture cut to a rounded box (and to a circle) covers the box, transparent only outside the
    // shape; a file the cache does not own is never read.
    void cachedPicturesAreCutToShapes()
    {
        QTemporaryDir dir;
        ReelmondeImageCache cache(dir.path() + u"/reelmondeImageCache"_s);
        const QString file = cachedPicture(cache, pngBytes(), u"p.png"_s);
        QVERIFY(ReelmondeImageCache::ownsFile(file));

        const QImage rounded = PictureDecoder::rounded(file, QSize(60, 90), 12);
        QCOMPARE(rounded.size(), QSize(60, 90));
        for (const QPoint corner : {QPoint(0, 0), QPoint(59, 0), QPoint(0, 89), QPoint(59, 89)})
            QCOMPARE(qAlpha(rounded.pixel(corner)), 0);
        // The point (12, 0) is where the straight top edge begins after a corner of radius 12, and
        // the two at y = 45 lie on the side edges. They must be fully opaque, so the picture
        // reaches the border of the box.
        for (const QPoint inside : {QPoint(30, 45), QPoint(12, 0), QPoint(0, 45), QPoint(59, 45)})
            QCOMPARE(qAlpha(rounded.pixel(inside)), 255);
        // A box without area gives a null image and not an empty one of the requested width.
        QVERIFY(PictureDecoder::rounded(file, QSize(60, 0), 12).isNull());
        QVERIFY(PictureDecoder::rounded(u"/etc/hostname"_s, QSize(60, 90), 12).isNull());

        const QImage circle = PictureDecoder::circle(file, QSize(40, 40));
        QCOMPARE(circle.size(), QSize(40, 40));
        QCOMPARE(qAlpha(circle.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(circle.pixel(20, 20)), 255);
        QVERIFY(PictureDecoder::circle(u"/etc/hostname"_s, QSize(40, 40)).isNull());
    }

    // A 200 x 300 poster decodes at the size it is drawn: scaled down to cover or fit the box, never up, a
    // missing side following the other.
    void picturesDecodeAtTheirDrawnSize_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("tile of the same shape") << QSize(100, 150) << true << QSize(100, 150);
        // To cover a square of 100, the scale is the larger of 100/200 and 100/300, so 0.5, giving
        // 100 x 150. The next row fits the picture inside and takes the smaller one: 66.7 x 100,
        // rounded to 67.
        QTest::newRow("square box covered") << QSize(100, 100) << true << QSize(100, 150);
        QTest::newRow("square box fitted") << QSize(100, 100) << false << QSize(67, 100);
        // The missing side follows from the other: 50/200 = 0.25, and 0.25 x 300 = 75.
        QTest::newRow("width only") << QSize(50, 0) << true << QSize(50, 75);
        QTest::newRow("height only") << QSize(0, 60) << false << QSize(40, 60);
        QTest::newRow("larger than the file") << QSize(400, 600) << true << QSize(200, 300);
        QTest::newRow("no size keeps the file's") << QSize(0, 0) << true << QSize(200, 300);
    }
    void picturesDecodeAtTheirDrawnSize()
    {
        QFETCH(QSize, requested);
        QFETCH(bool, cover);
        QFETCH(QSize, decoded);
        QTemporaryDir dir;
        ReelmondeImageCache cache(dir.path() + u"/reelmondeImageCache"_s);
        const QString file = cachedPicture(cache, pngBytes({200, 300}), u"poster.png"_s);
        QVERIFY(!file.isEmpty());
        const QImage picture = PictureDecoder::decode(
            file, requested, cover ? PictureDecoder::Fit::Cover : PictureDecoder::Fit::Contain);
        QCOMPARE(picture.size(), decoded);
        QVERIFY(PictureDecoder::decode(u"/etc/hostname"_s, requested, PictureDecoder::Fit::Cover).isNull());
    }

    // The decoded pictures stay within the budget, the least recently used going first; a picture larger than
    // the budget is not kept; a picture whose holder went goes once nothing else holds it.
    void decodedPicturesStayWithinTheirBudget()
    {
        const auto picture = [](int side) {
            QImage image(side, side, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            return image;
        };
        // A side of 16 at four bytes per pixel is 1024 bytes, so the budget of three pictures is
        // 3072. The one with a side of 64 needs 16384 and cannot fit even into an empty cache.
        const qint64 one = picture(16).sizeInBytes();
        DecodedPictureCache cache(3 * one);
        cache.insert(u"plain|16x16|a"_s, picture(16));
        cache.insert(u"plain|16x16|b"_s, picture(16));
        cache.insert(u"plain|16x16|c"_s, picture(16));
        QCOMPARE(cache.usedBytes(), 3 * one);
        // "a" was used last: "b" is the one to go.
        QVERIFY(!cache.find(u"plain|16x16|a"_s).isNull());
        // `find` counts as a use. The lookup of "a" just before made "b" the oldest entry, and
        // this insertion pushes it out.
        cache.insert(u"plain|16x16|d"_s, picture(16));
        QCOMPARE(cache.count(), 3);
        QVERIFY(cache.find(u"plain|16x16|b"_s).isNull());
        QVERIFY(!cache.find(u"plain|16x16|a"_s).isNull());
        QVERIFY(cache.usedBytes() <= cache.budgetBytes());

        cache.insert(u"plain|64x64|big"_s, picture(64));
        QVERIFY(cache.find(u"plain|64x64|big"_s).isNull());
        QCOMPARE(cache.count(), 3);

        // Held by an item: stays when its holder is gone; let go, it goes.
        QImage shown = cache.find(u"plain|16x16|c"_s);
        // `releaseUnheld` takes the last part of the key and returns the bytes it freed. `shown`
        // still shares the picture's data with the cache, so nothing is freed until it is replaced
        // below.
        QCOMPARE(cache.releaseUnheld(u"c"_s), 0);
        QCOMPARE(cache.count(), 3);
        shown = QImage();
        QCOMPARE(cache.releaseUnheld(u"c"_s), one);
        QCOMPARE(cache.count(), 2);

        // "a" and "d" are left at this point. "a" was looked up after "d" was inserted, so it is
        // the more recent one and survives the smaller budget.
        cache.setBudgetBytes(one);
        QCOMPARE(cache.count(), 1);
        QVERIFY(!cache.find(u"plain|16x16|a"_s).isNull());
    }

    // Posters in a page decode once into the shared cache, at their box's size, off the interface thread; a
    // poster hidden for reuse lets its picture go from its item; when the page goes, its pictures leave the
    // shared cache too.
    void pagePicturesGoWithThePage()
    {
        const QByteArray png = pngBytes({200, 300});
        QHttpServer server;
        server.route(u"/<arg>"_s, [&png](const QString &) { return QHttpServerResponse("image/png", png); });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port > 0);
        // This cache is shared by the whole process and may hold pictures from earlier tests, so
        // it is emptied before anything is counted.
        DecodedPictureCache &cache = DecodedPictureCache::shared();
        cache.clear();
        openWindow(600, 400);
        // The port is known only at run time. The property must be set before the component is
        // created, because the posters read it in their bindings.
        _engine->rootContext()->setContextProperty(u"pictureOrigin"_s, u"http://127.0.0.1:%1/"_s.arg(port));
        QQmlComponent component(_engine.get());
        // A `Loader` wraps the page so that the test can remove it by clearing `active`, as
        // leaving a page would. `postersShown` and `firstPoster` are the handles for hiding the
        // posters and for reusing one.
        component.setData(QByteArrayLiteral(R"(
import QtQuick
import Reelmonde.Widgets
Loader {
    property bool postersShown: true
    property string firstPoster: "poster0"
    sourceComponent: Row {
        Repeater {
            model: 3
            ReelmondePosterImage {
                objectName: "poster" + index
                required property int index
                width: 50
                height: 75
                visible: postersShown
                source: pictureOrigin + (index === 0 ? firstPoster : "poster" + index) + ".png"
            }
        }
    }
})"),
                          QUrl());
        std::unique_ptr<QObject> created(component.create());
        auto *page = qobject_cast<QQuickItem *>(created.get());
        QVERIFY2(page, qPrintable(component.errorString()));
        page->setParentItem(_window->contentItem());
        // The posters' picture items that show their picture (a Repeater's items are children of the row
        // only as items).
        const auto picturesShown = [page] {
            // Walks the tree of visual items with a list of pending ones. A picture item is
            // recognised by its `held` property, and it counts once it is ready.
            int shown = 0;
            QList<QQuickItem *> pending {page};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeLast();
                pending += item->childItems();
                if (item->metaObject()->indexOfProperty("held") >= 0 && item->property("ready").toBool())
                    ++shown;
            }
            return shown;
        };
        QTRY_COMPARE_WITH_TIMEOUT(picturesShown(), 3, scaledMs(10000));
        QCOMPARE(cache.count(), 3);
        // Device pixels of a 50 x 75 box: no more than the box holds.
        const qreal density = DisplayDensity().devicePixelRatio();
        // Four bytes per pixel. At a density of 1 this is 3 x 50 x 75 x 4 = 45000 bytes, against
        // 720000 if the files of 200 x 300 were kept in full.
        QCOMPARE(cache.usedBytes(), 3 * qint64(std::lround(50 * density) * std::lround(75 * density) * 4));

        page->setProperty("postersShown", false);
        QTRY_COMPARE_WITH_TIMEOUT(picturesShown(), 0, scaledMs(5000));
        // Let go by the hidden posters, kept by the cache for their return.
        QCOMPARE(cache.count(), 3);
        page->setProperty("postersShown", true);
        QTRY_COMPARE_WITH_TIMEOUT(picturesShown(), 3, scaledMs(5000));
        QCOMPARE(cache.count(), 3);

        // A poster reused for another entry lets its former picture go.
        const QString former
            = ReelmondeImageCache::instance()->cachedFile(QUrl(u"http://127.0.0.1:%1/poster0.png"_s.arg(port)));
        // Makes sure that the former picture is in the cache first; the wait below would otherwise
        // succeed without showing anything.
        QVERIFY(cache.holds(former));
        page->setProperty("firstPoster", u"other"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!cache.holds(former), scaledMs(5000));
        QTRY_COMPARE_WITH_TIMEOUT(picturesShown(), 3, scaledMs(5000));
        // One picture left and one came in, so the count is the same as before the reuse.
        QCOMPARE(cache.count(), 3);

        page->setProperty("active", false);
        // Polled, because the pictures leave after the page's items have been destroyed.
        QTRY_COMPARE_WITH_TIMEOUT(cache.count(), 0, scaledMs(5000));
        QCOMPARE(cache.usedBytes(), 0);
    }

    // A rating row is one picture of ten tinted stars, each centred in its slot, at the display density
    // the request asks for; sizes and names outside the rules give no picture.
    void starRowsDrawTenTintedStars_data()
    {
        QTest::addColumn<qreal>("slot");
        QTest::addColumn<qreal>("star");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("expected");
        QTest::addColumn<qreal>("scale");
        // The width is ten slots and the height one star, so 20 and 12 give 200 x 12. An empty
        // requested size means a scale of 1.
        QTest::newRow("item pixels") << 20.0 << 12.0 << QSize() << QSize(200, 12) << 1.0;
        QTest::newRow("density 2") << 20.0 << 12.0 << QSize(400, 24) << QSize(400, 24) << 2.0;
        // The height of 12.4 becomes 13, so that the star is not cut off at the bottom.
        QTest::newRow("fractional sizes round up") << 19.6 << 12.4 << QSize(196, 13) << QSize(196, 13) << 1.0;
    }
    void starRowsDrawTenTintedStars()
    {
        QFETCH(qreal, slot);
        QFETCH(qreal, star);
        QFETCH(QSize, requested);
        QFETCH(QSize, expected);
        QFETCH(qreal, scale);
        const QColor gold(0xff, 0xc1, 0x07);
        QSize size;
        const QImage row = IconImageProvider::starRowImage(u"star"_s, gold, slot, star, &size, requested);
        QCOMPARE(size, expected);
        QCOMPARE(row.size(), expected);
        for (int i = 0; i < 10; ++i) {
            // The middle of slot i in picture pixels. With slot 20, star 12 and scale 2, the first
            // centre is (20, 12).
            const QPoint centre(int((i * slot + slot / 2) * scale), int(star / 2 * scale));
            QCOMPARE(QColor::fromRgba(row.pixel(centre)).name(QColor::HexArgb), gold.name(QColor::HexArgb));
            // The space between two stars stays clear.
            QCOMPARE(qAlpha(row.pixel(int((i * slot + 1) * scale), centre.y())), 0);
        }
    }

    void starRowsRefuseWhatTheyCannotDraw()
    {
        const QColor gold(0xff, 0xc1, 0x07);
        QVERIFY(IconImageProvider::starRowImage(u"no_such_icon"_s, gold, 20, 12, nullptr, {}).isNull());
        QVERIFY(IconImageProvider::starRowImage(u"../star"_s, gold, 20, 12, nullptr, {}).isNull());
        // In order: a star without size, a star wider than its slot, a slot that is too wide, and
        // an undefined number in either place.
        for (const auto &[slot, star] :
             {std::pair<qreal, qreal>(20, 0), {5, 12}, {600, 12}, {qQNaN(), 12}, {20, qQNaN()}})
            QVERIFY2(IconImageProvider::starRowImage(u"star"_s, gold, slot, star, nullptr, {}).isNull(),
                     qPrintable(u"%1 / %2"_s.arg(slot).arg(star)));
    }

    // A box's picture: the fill in the middle, the edge along the straight sides, clear corners (or the
    // backdrop, when the box lies on a known one, and then no alpha channel), at the density asked for;
    // a see-through fill replaces the edge under it instead of darkening over it.
    void roundedBoxPictures_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("backdrop");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("side");
        const QColor card(0xFA, 0xFA, 0xFA);
        const QColor glass(255, 255, 255, 13);
        // The picture holds two corners and one stretchable pixel between them: 2 x 9 + 1 = 19. At
        // a density of 1.5 that is 28.5, rounded up to 29.
        QTest::newRow("opaque fill") << card << QColor(Qt::transparent) << 1.0 << 19;
        QTest::newRow("see-through fill") << glass << QColor(Qt::transparent) << 1.0 << 19;
        QTest::newRow("density 2") << card << QColor(Qt::transparent) << 2.0 << 38;
        QTest::newRow("density 1.5 rounds up") << card << QColor(Qt::transparent) << 1.5 << 29;
        QTest::newRow("over a backdrop") << glass << QColor(0x12, 0x12, 0x12) << 1.0 << 19;
    }
    void roundedBoxPictures()
    {
        QFETCH(QColor, fill);
        QFETCH(QColor, backdrop);
        QFETCH(qreal, scale);
        QFETCH(int, side);
        const QColor edge(0, 0, 0, 51);
        const QImage picture = RoundedBox::picture(fill, edge, 1, 8, scale, backdrop);
        QCOMPARE(RoundedBox::cornerSize(1, 8), 9);
        QCOMPARE(picture.size(), QSize(side, side));
        // Only a fully opaque backdrop counts as known. The colours are then mixed into the
        // picture, which no longer needs an alpha channel.
        const bool laid = backdrop.alpha() == 255;
        QCOMPARE(picture.hasAlphaChannel(), !laid);
        // Without a backdrop the colours must appear as given. With one, the expected mix is taken
        // from `RoundedBox` itself, so the picture has to agree with what the item reports.
        const auto shown = [&](const QColor &colour) {
            if (!laid)
                return colour;
            RoundedBox box;
            box.setBackdrop(backdrop);
            box.setColor(colour);
            return box.shownColor();
        };
        // Allows a difference of 1 per channel, as see-through colours lose a little to rounding
        // when they are painted.
        const auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
                && std::abs(a.blue() - b.blue()) <= 1 && std::abs(a.alpha() - b.alpha()) <= 1;
        };
        const QColor middle = picture.pixelColor(side / 2, side / 2);
        QVERIFY2(near(middle, shown(fill)), qPrintable(middle.name(QColor::HexArgb)));
        // The middle of the top row is pure edge. For a see-through fill this shows that the two
        // were not painted over each other.
        const QColor top = picture.pixelColor(side / 2, 0);
        QVERIFY2(near(top, shown(edge)), qPrintable(top.name(QColor::HexArgb)));
        const QColor corner = picture.pixelColor(0, 0);
        QVERIFY2(near(corner, laid ? backdrop : QColor(Qt::transparent)), qPrintable(corner.name(QColor::HexArgb)));
    }

    void roundedBoxRefusals()
    {
        // In order: an undefined radius, an undefined edge, a radius that is too large, a negative
        // edge, a scale of zero and an undefined scale. Each must give a null picture before any
        // size is computed from it.
        for (const auto &[edge, radius, scale] : {std::tuple<qreal, qreal, qreal>(1, qQNaN(), 1),
                                                  {qQNaN(), 8, 1},
                                                  {1, 65, 1},
                                                  {-1, 8, 1},
                                                  {1, 8, 0},
                                                  {1, 8, qQNaN()}})
            QVERIFY2(RoundedBox::picture(Qt::white, Qt::black, edge, radius, scale).isNull(),
                     qPrintable(u"%1 / %2 / %3"_s.arg(edge).arg(radius).arg(scale)));
    }

    // A flag is drawn once per country as a picture of one line of the application font: as wide as the
    // emoji's advance, at the density asked for; an empty, long or oversized text gives none.
    void flagPictures()
    {
        const QString flag = u"\U0001F1EA\U0001F1F8"_s;
        QFont font = QGuiApplication::font();
        font.setPixelSize(14);
        const QFontMetricsF metrics(font);
        QSize size;
        // The requested height divided by the font size gives the density: 14 / 14 is 1 here, and
        // 28 / 14 is 2 below. The width of 0 leaves the width to the text.
        const QImage single = IconImageProvider::flagImage(flag, 14, &size, QSize(0, 14));
        QCOMPARE(size, QSize(int(std::ceil(metrics.horizontalAdvance(flag))), int(std::ceil(metrics.height()))));
        QCOMPARE(single.size(), size);
        // A picture of the right size could still be blank, so one pixel that is not transparent
        // is looked for.
        bool drawn = false;
        for (int y = 0; y < single.height() && !drawn; ++y) {
            for (int x = 0; x < single.width() && !drawn; ++x)
                drawn = qAlpha(single.pixel(x, y)) > 0;
        }
        QVERIFY(drawn);
        const QImage twice = IconImageProvider::flagImage(flag, 14, nullptr, QSize(0, 28));
        QCOMPARE(twice.height(), int(std::ceil(metrics.height() * 2)));
        QVERIFY(IconImageProvider::flagImage(QString(), 14, nullptr, {}).isNull());
        // A flag is two code points, or four UTF-16 units. Nine characters are too long for one
        // and are refused.
        QVERIFY(IconImageProvider::flagImage(QString(9, u'x'), 14, nullptr, {}).isNull());
        QVERIFY(IconImageProvider::flagImage(flag, 0, nullptr, {}).isNull());
        QVERIFY(IconImageProvider::flagImage(flag, 129, nullptr, {}).isNull());
    }

    void imageCacheFailures()
    {
        QTemporaryDir dir;
        QHttpServer server;
        server.route(u"/missing"_s, [] { return QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound); });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        ReelmondeImageCache cache(dir.path());
        QString file = u"pending"_s;
        cache.fetch(QUrl(u"http://127.0.0.1:%1/missing"_s.arg(port)), &cache, [&file](const QString &f) { file = f; });
        QTRY_VERIFY(file != u"pending"_s);
        // The callback also runs for a failed download, with an empty name, and nothing of the
        // error page is stored.
        QVERIFY(file.isEmpty());
        QCOMPARE(cache.count(), 0);
    }

    void countries()
    {
        CountryListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QVERIFY(model.rowCount() > 200);
        model.setLanguage(u"es"_s);
        // The favourites come first in the order given, not in alphabetical order. The unknown
        // code is skipped without leaving a gap, so "AR" is at index 1.
        model.setFavourites({u"ES"_s, u"zz"_s, u"AR"_s});
        QCOMPARE(model.get(0).value(u"name"_s).toString(), u"España"_s);
        QCOMPARE(model.get(0).value(u"flag"_s).toString(), u"🇪🇸"_s);
        QCOMPARE(model.get(1).value(u"code"_s).toString(), u"AR"_s);
        QVERIFY(model.data(model.index(1, 0), CountryListModel::FavouriteRole).toBool());
        QVERIFY(!model.data(model.index(2, 0), CountryListModel::FavouriteRole).toBool());
        // The filter works on the names in the chosen language: "alema" finds "Alemania", which is
        // Germany in Spanish, and does not depend on capitals.
        model.setFilter(u"alema"_s);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.get(0).value(u"code"_s).toString(), u"DE"_s);
        // A flag is made from two letters, so a code with a digit gives an empty text.
        QVERIFY(CountryListModel::flagEmoji(u"E1"_s).isEmpty());
    }

    void qrMatrix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("profile link") << u"https://reelmonde.example/user/ana"_s;
        QTest::newRow("long link") << longUrl(300);
        QTest::newRow("accents and Arabic") << u"https://reelmonde.example/user/Begoña_سارة"_s;
    }

    void qrMatrix()
    {
        QFETCH(QString, text);
        const QrCodeMatrix m = QrCodeMatrix::encode(text);
        QVERIFY(m.isValid());
        // Version 1 has 21 modules per side, and each further version adds 4, up to 177 for
        // version 40.
        QCOMPARE(m.size(), 17 + 4 * m.version());
        const auto [first, second] = formatBits(m);
        QCOMPARE(first, second);
        // Unmasked, the two top bits name the level: binary 10 is H.
        const int format = first ^ 0x5412;
        QCOMPARE(format >> 13, 0b10);
        // Repeats the error check of the format bits. The upper five bits are divided by the
        // generator 0x537, one bit at a time from 14 down to 10, and what remains must equal the
        // lower ten bits.
        int remainder = (format >> 10) << 10;
        for (int bit = 14; bit >= 10; --bit)
            if (remainder & (1 << bit))
                remainder ^= 0x537 << (bit - 10);
        QCOMPARE(remainder, format & 0x3FF);

        const QList<QPoint> origins = m.finderOrigins();
        QCOMPARE(origins, (QList<QPoint> {{0, 0}, {m.size() - 7, 0}, {0, m.size() - 7}}));
        for (const QPoint &o : origins) {
            QVERIFY(isFinderPattern(m, o));
            QVERIFY(m.isFinder(o.x() + 3, o.y() + 3));
            QVERIFY(!m.isData(o.x() + 3, o.y() + 3));
        }
        // The fourth corner of a QR code has no finder, so the same check must fail there.
        QVERIFY(!isFinderPattern(m, {m.size() - 7, m.size() - 7}));
        QVERIFY(!m.isFinder(m.size() - 4, m.size() - 4));
        QVERIFY(m.dataModuleCount() > m.size() * m.size() / 2);
    }

    void qrVersionGrowsWithText()
    {
        int previous = 0;
        for (const int length : {20, 60, 150, 400, 1200}) {
            const QrCodeMatrix m = QrCodeMatrix::encode(longUrl(length));
            // The lengths lie far enough apart that each needs a larger version than the one
            // before.
            QVERIFY2(m.version() > previous, qPrintable(QString::number(length)));
            previous = m.version();
        }
        // At level H, version 40 holds 1273 bytes. The text has lower-case letters and is stored
        // byte by byte, so one more character is too many.
        QCOMPARE(QrCodeMatrix::encode(longUrl(1273)).version(), 40);
        // Beyond what version 40 holds at level H, and nothing at all: no code, no crash.
        QVERIFY(!QrCodeMatrix::encode(longUrl(1274)).isValid());
        QVERIFY(!QrCodeMatrix::encode(QString()).isValid());
        QrCodeItem item;
        item.setSize({240, 240});
        item.setText(longUrl(5000));
        QCOMPARE(item.version(), 0);
        // The pixels of a new `QImage` are not initialised. A white centre therefore shows that
        // `paintCode` filled the area even though there is no code to draw.
        QImage image(240, 240, QImage::Format_ARGB32);
        QPainter painter(&image);
        item.paintCode(&painter, image.size());
        painter.end();
        QCOMPARE(image.pixelColor(120, 120), QColor(Qt::white));
    }

    void qrLogo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("fraction");
        QTest::addColumn<bool>("shown");
        QTest::newRow("short link") << u"https://reelmonde.example/u/1"_s << 0.24 << true;
        QTest::newRow("profile link") << longUrl(60) << 0.24 << true;
        QTest::newRow("long link") << longUrl(500) << 0.24 << true;
        QTest::newRow("largest code") << longUrl(1273) << 0.24 << true;
        // At 0.6 of the width the logo covers about 36 percent of the area, more than the error
        // correction can restore.
        QTest::newRow("logo too large") << longUrl(60) << 0.6 << false;
    }

    void qrLogo()
    {
        QFETCH(QString, text);
        QFETCH(qreal, fraction);
        QFETCH(bool, shown);
        QrCodeItem item;
        item.setSize({240, 240});
        item.setText(text);
        item.setLogo(QUrl(u"qrc:/reelmonde/assets/logo.png"_s));
        item.setLogoFraction(fraction);
        QCOMPARE(item.logoShown(), shown);
        // This is the rule behind `logoShown`: the modules hidden by the logo may not outnumber
        // those that can be restored. The comparison must come out the same as the expected flag
        // in each row.
        QCOMPARE(item.modulesUnderLogo(240) <= item.matrix().restorableModules(), shown);
        // Keeps the rule from passing for nothing, as a count of 0 would always be within the
        // limit.
        QVERIFY(item.modulesUnderLogo(240) > 0);

        QImage image(240, 240, QImage::Format_ARGB32);
        QPainter painter(&image);
        item.paintCode(&painter, image.size());
        painter.end();
        // The quiet margin is white; the logo's middle is not.
        QCOMPARE(image.pixelColor(2, 120), QColor(Qt::white));
        QCOMPARE(image.pixelColor(120, 2), QColor(Qt::white));
        if (shown)
            QVERIFY(image.pixelColor(120, 120) != QColor(Qt::white));
    }

    void qrDecodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("profile link") << u"https://reelmonde.example/user/ana_lopez"_s << 1.0;
        QTest::newRow("entry link") << u"https://reelmonde.example/library/5120?ref=share"_s << 1.0;
        QTest::newRow("long link") << longUrl(180) << 1.0;
        QTest::newRow("profile link at 2x") << u"https://reelmonde.example/user/ana_lopez"_s << 2.0;
    }

    void qrDecodes()
    {
        QFETCH(QString, text);
        QFETCH(qreal, scale);
        const QString zbar = QStandardPaths::findExecutable(u"zbarimg"_s);
        // The external reader is optional, so its absence skips the test and does not fail it.
        if (zbar.isEmpty())
            QSKIP("zbarimg is not installed");
        QrCodeItem item;
        item.setSize({240, 240});
        item.setText(text);
        item.setLogo(QUrl(u"qrc:/reelmonde/assets/logo.png"_s));
        QVERIFY(item.logoShown());
        // The image has device pixels, 480 x 480 at 2x, while the painter is scaled and the code
        // is still painted as 240 x 240. This is the way it is drawn on a dense display.
        QImage image(QSize(240, 240) * scale, QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.scale(scale, scale);
        item.paintCode(&painter, {240, 240});
        painter.end();
        QTemporaryDir dir;
        const QString file = dir.filePath(u"code.png"_s);
        QVERIFY(image.save(file));
        QProcess reader;
        // The first setting turns off all kinds of codes and the second turns QR codes back on, so
        // the result cannot come from another kind. `--raw` leaves out the prefix with the code's
        // type.
        reader.start(zbar, {u"--quiet"_s, u"--raw"_s, u"-Sdisable"_s, u"-Sqrcode.enable"_s, file});
        QVERIFY(reader.waitForFinished(20000));
        QCOMPARE(reader.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), text);
    }

    void shareSheetCopy_data()
    {
        QTest::addColumn<bool>("closedMeanwhile");
        QTest::addColumn<bool>("copyFails");
        QTest::newRow("sheet still open") << false << false;
        QTest::newRow("sheet closed while copying") << true << false;
        QTest::newRow("copy fails") << false << true;
    }

    void shareSheetCopy()
    {
        QFETCH(bool, closedMeanwhile);
        QFETCH(bool, copyFails);
        openWindow(1000, 800);
        RecordingClipboard clipboard;
        clipboard.hold = true;
        clipboard.fail = copyFails;
        _kit->setClipboard(&clipboard);
        const QString url = u"https://reelmonde.example/user/ana"_s;
        // Guarded, because the request can be deleted after it has finished, and it is looked at
        // again near the end of the test.
        QPointer<ShareLinkSheetRequest> request = _kit->showShareLinkWithQrBottomSheet(url, u"Ana"_s, u"Share"_s);
        QCOMPARE(request->titleFontSize(), 18.0);
        QCOMPARE(request->intrinsicContentPadding(), 0.0);
        int answers = 0;
        connect(request, &KitRequest::finished, this, [&answers] { ++answers; });
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = _window->findChild<QQuickItem *>(u"copyLinkRow"_s)));
        QTRY_VERIFY(propertyOf(_window->findChild<QObject *>(u"draggableSheet"_s), "opened").toBool());
        auto *code = _window->findChild<QrCodeItem *>(u"shareQrCode"_s);
        QVERIFY(code);
        QCOMPARE(code->text(), url);
        QCOMPARE(code->size(), QSizeF(240, 240));
        QVERIFY(code->logoShown());
        QTest::mouseClick(_window, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, 10)).toPoint());
        // The sheet waits for the copy.
        QVERIFY(!request->done());
        // Closing the sheet now must not cancel the copy: the text still arrives and the message
        // still appears.
        if (closedMeanwhile)
            request->dismiss();
        Q_EMIT clipboard.released();
        // Waits for the attempt first. For a failing copy the expected values below are the same
        // as before the release, so they would otherwise pass too early.
        QTRY_COMPARE(clipboard.attempts, 1);
        QTRY_COMPARE(clipboard.copied, copyFails ? QStringList() : QStringList {url});
        QTRY_COMPARE(_kit->snackBar()->shown(), !copyFails);
        if (!copyFails) {
            QCOMPARE(_kit->snackBar()->message(), u"Link copied"_s);
            QCOMPARE(_kit->snackBar()->type(), QVariant(1));
            QVERIFY(!_kit->snackBar()->overlay());
        }
        // After a failure the sheet stays open, so the user can try again. After a success it is
        // done, and `answers` shows that it finished only once, even when it was dismissed in
        // between.
        QCOMPARE(request && request->done(), !copyFails);
        QCOMPARE(answers, copyFails ? 0 : 1);
        if (!copyFails)
            QTRY_VERIFY(!_window->findChild<QObject *>(u"draggableSheet"_s));
        // The clipboard is a local object that dies with this function, so the kit must let go of
        // it first.
        _kit->setClipboard(nullptr);
    }

    void shareSheetShare()
    {
        openWindow(1000, 800);
        RecordingShareService service;
        _kit->setShareService(&service);
        const QString url = u"https://reelmonde.example/library/12"_s;
        SheetRequest *request = _kit->showShareLinkWithQrBottomSheet(url, u"Dune on Reelmonde"_s, u"Share"_s);
        bool doneBeforeShare = false;
        // Runs at the moment the sheet finishes. The list is still empty then, which shows that
        // the sheet closes before the share service is called.
        connect(request, &KitRequest::finished, this, [&] { doneBeforeShare = service.shared.isEmpty(); });
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = _window->findChild<QQuickItem *>(u"shareRow"_s)));
        QTRY_VERIFY(propertyOf(_window->findChild<QObject *>(u"draggableSheet"_s), "opened").toBool());
        QTest::mouseClick(_window, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, 10)).toPoint());
        QVERIFY(request->done());
        QVERIFY(doneBeforeShare);
        QCOMPARE(service.shared, (QList<QStringList> {{url, u"Dune on Reelmonde"_s}}));
        // Without a service, `shareLink` falls back to the clipboard.
        _kit->setShareService(nullptr);

        // Without a share sheet on this desktop: the link goes to the clipboard with a neutral note.
        RecordingClipboard clipboard;
        _kit->setClipboard(&clipboard);
        auto *second = _kit->showShareLinkWithQrBottomSheet(url, u"Dune"_s, u"Share"_s);
        second->shareLink();
        QCOMPARE(clipboard.copied, QStringList {url});
        QCOMPARE(_kit->snackBar()->message(), u"Link copied"_s);
        // The fallback uses the same text as the copy row but an invalid type, so it appears in
        // neutral colours and not as a success.
        QVERIFY(!_kit->snackBar()->type().isValid());
        _kit->setClipboard(nullptr);
    }

    void pictureSheet_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("windowWidth");
        // An invalid variant means that no name was given, and the title supplies the initial:
        // "ana lópez" gives A. A name that was given but is blank does not fall back to the title
        // and gives "?".
        QTest::addColumn<QVariant>("fallbackName");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("avatar");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<qreal>("side");
        QTest::newRow("no URL") << QString() << 1000 << QVariant() << 0 << true << u"A"_s << 600.0;
        QTest::newRow("blank URL") << u"   "_s << 1000 << QVariant() << 0 << true << u"A"_s << 600.0;
        QTest::newRow("picture") << u"/wide.png"_s << 1000 << QVariant() << 1 << false << QString() << 600.0;
        // Another file name than in the row before. Both rows share the process-wide cache, and a
        // picture already stored would not reach the server, so the count would be 0.
        QTest::newRow("picture on a narrow window")
            << u"/wide2.png"_s << 400 << QVariant() << 1 << false << QString() << 400.0;
        QTest::newRow("failing picture") << u"/missing.png"_s << 400 << QVariant(u"  bruno "_s) << 1 << true << u"B"_s
                                         << 400.0;
        QTest::newRow("blank initials name") << QString() << 400 << QVariant(u"  "_s) << 0 << true << u"?"_s << 400.0;
    }

    void pictureSheet()
    {
        QFETCH(QString, path);
        QFETCH(int, windowWidth);
        QFETCH(QVariant, fallbackName);
        QFETCH(int, requests);
        QFETCH(bool, avatar);
        QFETCH(QString, initial);
        QFETCH(qreal, side);
        int seen = 0;
        const QByteArray png = pngBytes({16, 8});
        QHttpServer server;
        server.route(u"/<arg>"_s, [&seen, &png](const QString &name) {
            ++seen;
            return name.startsWith(u"wide"_s) ? QHttpServerResponse("image/png", png)
                                              : QHttpServerResponse(QHttpServerResponder::StatusCode::NotFound);
        });
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port > 0);
        // Only the rows with a path get the server's address; the empty and the blank text go in
        // unchanged.
        const QString url = path.startsWith(u'/') ? u"http://127.0.0.1:%1%2"_s.arg(port).arg(path) : path;

        openWindow(windowWidth, 800);
        SheetRequest *request = _kit->showReelmondeNetworkImageSheet(url, u"ana lópez"_s, fallbackName);
        QCOMPARE(request->title(), u"ana lópez"_s);
        QCOMPARE(request->intrinsicContentPadding(), 0.0);
        QCOMPARE(request->titleFontSize(), 20.0);
        QTRY_VERIFY(propertyOf(_window->findChild<QObject *>(u"draggableSheet"_s), "opened").toBool());
        auto *picture = _window->findChild<QQuickItem *>(u"sheetPicture"_s);
        auto *fallback = _window->findChild<QQuickItem *>(u"sheetPictureAvatar"_s);
        QVERIFY(picture && fallback);
        // With a request the end is visible as ready or failed. Without one there is nothing to
        // wait for, so a short pause gives an unwanted request time to arrive.
        if (requests > 0)
            QTRY_VERIFY(picture->property("ready").toBool() || picture->property("failed").toBool());
        else
            letTimePass(50);
        QCOMPARE(seen, requests);
        QCOMPARE(fallback->isVisible(), avatar);
        if (avatar) {
            QCOMPARE(fallback->width(), side);
            QCOMPARE(fallback->findChild<QObject *>(u"initial"_s)->property("text").toString(), initial);
        } else {
            QVERIFY(picture->property("ready").toBool());
            // Contain fit at the sheet's width: the 2:1 picture is half as high as wide.
            QCOMPARE(picture->width(), side);
            QCOMPARE(picture->height(), side / 2);
        }
        QVERIFY(!_window->findChild<QQuickItem *>(u"sheetPictureLoading"_s)->isVisible());
    }

    void pictureSheetWhileLoading()
    {
        // Accepts the connection and never answers.
        QTcpServer silent;
        // The connection is accepted by the system and stays silent, so the picture remains in its
        // loading state for as long as the test needs.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        openWindow(500, 800);
        SheetRequest *request = _kit->showReelmondeNetworkImageSheet(
            u"http://127.0.0.1:%1/slow.png"_s.arg(silent.serverPort()), u"ana"_s);
        QTRY_VERIFY(propertyOf(_window->findChild<QObject *>(u"draggableSheet"_s), "opened").toBool());
        auto *spinner = _window->findChild<QQuickItem *>(u"sheetPictureLoading"_s);
        QTRY_VERIFY(spinner->isVisible());
        QCOMPARE(spinner->property("strokeWidth").toReal(), 2.0);
        QCOMPARE(
            spinner->property("color").value<QColor>(),
            _engine->singletonInstance<ReelmondeTheme *>(qmlTypeId("Reelmonde.Widgets", 1, 0, "Theme"))->secondary());
        auto *content = spinner->parentItem();
        // The shape of the picture is not known yet, so the space kept for it is a square as wide
        // as the window.
        QCOMPARE(content->implicitWidth(), 500.0);
        QCOMPARE(content->implicitHeight(), 500.0);
        QVERIFY(!_window->findChild<QQuickItem *>(u"sheetPictureAvatar"_s)->isVisible());
        request->closeWithValue();
        // Ending the connection lets the download fail instead of outliving the test.
        while (QTcpSocket *socket = silent.nextPendingConnection())
            socket->abort();
        silent.close();
    }

    void avatarTapOpensPicture_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tappable");
        QTest::addColumn<bool>("opens");
        // No server is needed, since the test looks at the request for a sheet and not at the
        // picture. Name and address are passed on without the spaces around them.
        QTest::newRow("picture and name") << u" http://127.0.0.1:9/a.png "_s << u" ana "_s << true << true;
        QTest::newRow("taps disabled") << u"http://127.0.0.1:9/a.png"_s << u"ana"_s << false << false;
        // A blank address or a blank name makes a tap do nothing, even though taps are enabled.
        QTest::newRow("blank URL") << u"   "_s << u"ana"_s << true << false;
        QTest::newRow("blank name") << u"http://127.0.0.1:9/a.png"_s << u" "_s << true << false;
    }

    void avatarTapOpensPicture()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QFETCH(bool, tappable);
        QFETCH(bool, opens);
        openWindow(800, 600);
        QQmlComponent component(_engine.get());
        component.setData("import Reelmonde.Widgets\nUserAvatar { size: 60 }", {});
        std::unique_ptr<QQuickItem> avatar(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"source"_s, url}, {u"name"_s, name}, {u"tappable"_s, tappable}})));
        QVERIFY2(avatar, qPrintable(component.errorString()));
        avatar->setParentItem(_window->contentItem());
        avatar->setPosition({100, 100});
        QVariantList opened;
        // Title and address are recorded while the signal is handled, so the test does not depend
        // on how long the request lives.
        connect(_kit, &UiKit::sheetRequested, this, [&opened](SheetRequest *r) {
            opened.append(QVariant(QVariantList {r->title(), r->options().value(u"url"_s)}));
        });
        // The middle of the avatar, which is 60 wide and starts at (100, 100).
        QTest::mouseClick(_window, Qt::LeftButton, {}, QPoint(130, 130));
        QCOMPARE(opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(opened.constFirst(), (QVariantList {u"ana"_s, u"http://127.0.0.1:9/a.png"_s}));
    }

    void spoilerTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursor");
        // The opening tag has 9 characters. Without a selection the cursor goes between the tags,
        // at start + 9, so a caret at 2 ends at 11.
        QTest::newRow("empty text") << QString() << 0 << 0 << u"[SPOILER][/SPOILER]"_s << 9;
        QTest::newRow("caret only") << u"abcd"_s << 2 << 2 << u"ab[SPOILER][/SPOILER]cd"_s << 11;
        QTest::newRow("no selection acts at the end") << u"abcd"_s << -1 << -1 << u"abcd[SPOILER][/SPOILER]"_s << 13;
        // With a selection the cursor goes behind the selected text and before the closing tag: 0
        // + 9 + 4 = 13.
        QTest::newRow("selection at the start")
            << u"plot twist"_s << 0 << 4 << u"[SPOILER]plot[/SPOILER] twist"_s << 13;
        QTest::newRow("selection in the middle")
            << u"the end is near"_s << 4 << 7 << u"the [SPOILER]end[/SPOILER] is near"_s << 16;
        QTest::newRow("selection at the end") << u"he dies"_s << 3 << 7 << u"he [SPOILER]dies[/SPOILER]"_s << 16;
        QTest::newRow("selection made backwards") << u"he dies"_s << 7 << 3 << u"he [SPOILER]dies[/SPOILER]"_s << 16;
        QTest::newRow("right-to-left text")
            << u"النهاية سعيدة"_s << 8 << 13 << u"النهاية [SPOILER]سعيدة[/SPOILER]"_s << 22;
        QTest::newRow("selection across line breaks")
            << u"a\nb\n\nc"_s << 0 << 6 << u"[SPOILER]a\nb\n\nc[/SPOILER]"_s << 15;
        // The end is cut to the length of the text, 3, so two characters are selected and the
        // cursor is at 1 + 9 + 2 = 12.
        QTest::newRow("selection past the end") << u"abc"_s << 1 << 99 << u"a[SPOILER]bc[/SPOILER]"_s << 12;
        QTest::newRow("caret after a word") << u"Hello world"_s << 5 << 5 << u"Hello[SPOILER][/SPOILER] world"_s << 14;
        QTest::newRow("a word selected") << u"Hello world"_s << 6 << 11 << u"Hello [SPOILER]world[/SPOILER]"_s << 20;
    }

    void spoilerTags()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        QFETCH(int, cursor);
        QCOMPARE(SpoilerTagInserter::insertSpoilerTags(text, start, end), (SpoilerTagInserter::Edit {result, cursor}));
    }

    void composerField()
    {
        openWindow(800, 600);
        QQmlComponent component(_engine.get());
        component.setData("import Reelmonde.Widgets\nReviewComposerTextField { width: 400; minLines: 4; maxLines: 10 }",
                          {});
        std::unique_ptr<QQuickItem> field(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(field, qPrintable(component.errorString()));
        field->setParentItem(_window->contentItem());
        auto *editor = field->findChild<QQuickItem *>(u"composerEditor"_s);
        auto *tab = field->findChild<QQuickItem *>(u"spoilerTab"_s);
        QVERIFY(editor && tab);
        QCOMPARE(tab->width(), 34.0);
        QCOMPARE(tab->x() + tab->width(), field->width());
        QCOMPARE(tab->height(), field->height());
        QCOMPARE(editor->property("horizontalAlignment").toInt(), int(Qt::AlignJustify));
        const qreal fourLines = field->height();
        field->setProperty("text", u"one"_s);
        // Four lines are the minimum, so a single line does not make the field smaller.
        QCOMPARE(field->height(), fourLines);
        field->setProperty("text", QString(u"line\n"_s).repeated(30));
        // Thirty lines are shown as ten at most. Ten is two and a half times four, and the range
        // from two to three times leaves room for the padding.
        QVERIFY(field->height() > fourLines * 2 && field->height() < fourLines * 3);

        field->setProperty("text", u"He dies at the end"_s);
        // Selects "dies", the characters 3 to 6. After the click the cursor is expected at 3 + 9 +
        // 4 = 16.
        QMetaObject::invokeMethod(editor, "select", Q_ARG(int, 3), Q_ARG(int, 7));
        // The tab is 34 wide, so 17 is its middle.
        QTest::mouseClick(_window, Qt::LeftButton, {}, tab->mapToScene({17, 20}).toPoint());
        QCOMPARE(field->property("text").toString(), u"He [SPOILER]dies[/SPOILER] at the end"_s);
        QTRY_VERIFY(editor->hasActiveFocus());
        QTRY_COMPARE(field->property("cursorPosition").toInt(), 16);

        // Typing still goes through the line-break rule: no more than two breaks in a row.
        field->setProperty("cursorPosition", field->property("text").toString().size());
        // Four presses are sent and two breaks are kept. The letter afterwards shows that typing
        // continues at the right place after the refused ones.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(_window, Qt::Key_Return);
        QTest::keyClick(_window, Qt::Key_X);
        QCOMPARE(field->property("text").toString(), u"He [SPOILER]dies[/SPOILER] at the end\n\nx"_s);
    }

    void textEditDialogComposer()
    {
        openWindow(1000, 800);
        DialogRequest *request
            = _kit->showTextEditDialogGlobal(u"Your review"_s, u"  Great film "_s, 20, u"Save"_s, u"Edit review"_s);
        QVariant answer;
        connect(request, &KitRequest::finished, this, [&answer](const QVariant &v) { answer = v; });
        QObject *field = nullptr;
        QTRY_VERIFY((field = _window->findChild<QObject *>(u"dialogEditor"_s)));
        QCOMPARE(field->property("spoilerLabel").toString(), u"SPOILER"_s);
        QCOMPARE(field->property("placeholderText").toString(), u"Your review"_s);
        QCOMPARE(field->property("minLines").toInt(), 4);
        QCOMPARE(field->property("maxLines").toInt(), 10);
        auto *editor = field->findChild<QQuickItem *>(u"composerEditor"_s);
        QTRY_VERIFY(editor->hasActiveFocus());
        auto *tab = field->findChild<QQuickItem *>(u"spoilerTab"_s);
        QTRY_VERIFY(propertyOf(_window->findChild<QObject *>(u"kitDialog"_s), "opened").toBool());
        // Position 7 is right behind "Great", because the text still has its two leading spaces.
        editor->setProperty("cursorPosition", 7);
        QTest::mouseClick(_window, Qt::LeftButton, {}, tab->mapToScene({17, 20}).toPoint());
        auto *counter = _window->findChild<QObject *>(u"dialogCounter"_s);
        // Counts the trimmed text: "Great film" has 10 characters and the two tags have 19. The
        // counter may pass the limit of 20, and saving still works afterwards.
        QCOMPARE(counter->property("text").toString(), u"29/20"_s);
        auto *save = _window->findChild<QQuickItem *>(u"saveButton"_s);
        QTest::mouseClick(_window, Qt::LeftButton, {},
                          save->mapToScene({save->width() / 2, save->height() / 2}).toPoint());
        QTRY_VERIFY(request->done());
        QCOMPARE(answer, QVariant(u"Great[SPOILER][/SPOILER] film"_s));
    }
};

REELMONDE_TEST_CASE(TestWidgetKit)
#include "test_widget_kit.moc"
