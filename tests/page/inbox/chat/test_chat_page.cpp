/*
 * Drives the chat page in a real window against a scripted local site and checks what a member
 * sees and can do. ChatPageFixture::open() starts the site, signs the member in, sets the theme
 * and routes, loads the shell and goes to the chat; it must succeed before a helper looks for
 * items. Tests then find items by object name in the visible item tree, send real mouse and key
 * events, and read properties or the requests the site recorded. Each data row builds a fixture of
 * its own, so recent emoji, edits and requests do not carry over.
 */
#include "chat_fixture.h"
#include "support/small_texts.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_output.h"

#include "support/fail_on_warnings.h"
#include "support/shell_fixture.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickStyle>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The chat page in the real window, signed in as member 1, over a scripted site on 127.0.0.1.
struct ChatPageFixture
{
    ShellFixture shell;
    SiteDouble site;

    // Returns false at the first step that fails, so callers wrap it in QVERIFY. The order
    // matters: the site has to listen before its origin is known, and the configuration, sign-in,
    // theme and routes have to be in place before the shell loads.
    bool open(int width, bool dark, const QList<SiteMessage> &thread, bool blocked = false,
              const QString &language = u"en"_s)
    {
        if (!site.listen())
            return false;
        AppConfig config = shell.state.config();
        config.siteOrigin = site.origin();
        shell.state.setConfig(config);
        ReelmondeUser member;
        member.id = ChatFixture::me;
        member.username = u"cinefilo"_s;
        shell.state.setAuthToken(u"chat-token"_s);
        shell.state.setCurrentUser(member);
        UserPreferencesShellPreferences(shell.dataDir.path()).setThemeDark(dark);
        // The handlers run long after open() has returned, so this one and the next capture their
        // values by copy.
        site.routePattern("GET", SiteDouble::apiPath(u"/is-blocked/{}"), [blocked](const RecordedRequest &) {
            return ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"i_blocked_them"_s, blocked}});
        });
        // Newest first, a page at a time: "before_id" gives the page older than that message.
        site.route("GET", SiteDouble::apiPath(u"/messages"), [thread](const RecordedRequest &request) {
            // A request without before_id reads as 0 and gets the newest page. With conversation()
            // and before_id=7 the page is 6, 5 and 4. The thread must be given newest first, since
            // the loop takes messages in the order given until the page is full.
            const int before = request.queryValue(u"before_id"_s).toInt();
            QList<SiteMessage> page;
            for (const SiteMessage &message : thread) {
                if ((before <= 0 || message.id < before) && page.size() < PrivateChatController::pageSize)
                    page.append(message);
            }
            return ChatFixture::thread(page);
        });
        // The read status stays false throughout, so a read mark on the page can come only from
        // the message's own flag.
        site.route("GET", SiteDouble::apiPath(u"/messages/read-status"),
                   ScriptedResponse::json(200, R"({"success":true,"is_read":false})"));
        // Sleeps far longer than a test runs, so no site status arrives to change the window
        // meanwhile.
        shell.boot.fetchStatus = []() -> QCoro::Task<std::optional<SiteStatus>> {
            co_await QCoro::sleepFor(1h);
            co_return std::nullopt;
        };
        if (!shell.load())
            return false;
        shell.window()->resize(width, 760);
        // Changed after the shell has loaded but before the chat is opened, so the chat page is
        // created in the requested language.
        if (language != u"en")
            shell.language->changeLanguage(language);
        awaitTask(shell.router->goTo(u"/chat/2"_s, QVariantMap {{u"username"_s, u"moviegoer"_s}}));
        auto *stack = shell.find<QQuickItem>("routerStack");
        // Waits for the page change to end and then for the conversation to load. The controller
        // may not exist yet when the second wait begins, hence the null check.
        return stack && waitFor([stack] { return !stack->property("busy").toBool(); }, 5000)
            && waitFor([this] { return controller() && !controller()->loading(); }, 5000);
    }

    PrivateChatController *controller() const { return shell.find<PrivateChatController>("privateChatController"); }

    // Walks the item tree afresh on each call and returns what is visible at that moment. The
    // pointers should not be kept across a change of the page, since views may destroy or reuse
    // their items.
    QList<QQuickItem *> items(const QString &name) const
    {
        QList<QQuickItem *> found;
        collect(shell.window()->contentItem(), name, found);
        return found;
    }
    // Gives null when no visible item has the name, so "!item(...)" holds for one that is hidden
    // as well as for one that was never made.
    QQuickItem *item(const QString &name) const { return items(name).value(0); }

    QPoint centreOf(QQuickItem *target) const
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    void click(QQuickItem *target, Qt::MouseButton button = Qt::LeftButton) const
    {
        // A failure here records the test as failed but returns only from click(); the calling
        // test goes on to its next line.
        QVERIFY(target);
        QTest::mouseClick(shell.window(), button, {}, centreOf(target));
    }

    // The bubble whose text is `text`.
    QQuickItem *bubble(const QString &text) const
    {
        // The label sits two levels below its bubble, so a change to that nesting in the QML must
        // be followed here. The text has to match in full, and null is returned when no visible
        // label has it.
        for (QQuickItem *label : items(u"messageText"_s)) {
            if (label->property("text").toString() == text)
                return label->parentItem()->parentItem();
        }
        return nullptr;
    }

    void saveScreenshot(const QString &name) const
    {
        // Moves the pointer to the right edge and waits a moment, so the item clicked last is not
        // pictured in its hovered look.
        QTest::mouseMove(shell.window(), QPoint(shell.window()->width() - 2, 70));
        letTimePass(100);
        QVERIFY(
            shell.window()->grabWindow().save(testOutputDir(QStringLiteral("screenshots")) + u'/' + name + u".png"_s));
        // What the picture shows reads: no text is drawn below the theme's smallest size.
        const QStringList small = smallTexts(shell.window());
        QVERIFY2(small.isEmpty(), qPrintable(name + QStringLiteral(": ") + small.join(QStringLiteral(", "))));
    }

private:
    // Follows the visual children rather than the QObject children, because a view's rows are
    // reached through their visual parent. An invisible item ends its whole branch. Parents come
    // before their children in the result.
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible())
            return;
        if (item->objectName() == name)
            found.append(item);
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, name, found);
    }
};

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        // Undoes the sRGB curve of one channel, so that the weights below are applied to linear
        // light.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour is always on top, so the order of the arguments does not matter. The
    // ratio runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `over` drawn on the opaque `ground` with its alpha and `opacity`.
QColor composed(const QColor &over, double opacity, const QColor &ground)
{
    // Both kinds of transparency multiply: a colour with alpha 0.8 in an item of opacity 0.5
    // covers the ground by 0.4. The result is opaque, as contrast() needs.
    const double alpha = over.alphaF() * opacity;
    const auto mix = [alpha](double top, double bottom) { return top * alpha + bottom * (1 - alpha); };
    return QColor::fromRgbF(float(mix(over.redF(), ground.redF())), float(mix(over.greenF(), ground.greenF())),
                            float(mix(over.blueF(), ground.blueF())));
}

// Puts today's local date before a time, in the same "yyyy-MM-dd HH:mm:ss" form that
// conversation() uses.
QString today(const QString &time)
{
    return QDate::currentDate().toString(u"yyyy-MM-dd "_s) + time;
}

// A conversation with every kind of bubble, a lone emoji the newest, in UTC times of today so that the
// bubbles show hours.
QList<SiteMessage> conversation()
{
    // Starts at noon local time and then converts to UTC, so the few minutes added can never cross
    // into another local day. In a zone two hours ahead of UTC, at(10) gives 10:10:00.
    const auto at = [](int minute) {
        return QDateTime(QDate::currentDate(), QTime(12, 0))
            .toUTC()
            .addSecs(60 * minute)
            .toString(u"yyyy-MM-dd HH:mm:ss"_s);
    };
    const int me = ChatFixture::me;
    // Newest first, as the scripted route expects. After the creation time come the edit time, the
    // deletion time and the read flag. The tests count on one edited message (5), one deleted (7),
    // one own read (6) and one own unread (9).
    return {
        {10, 2, me, u"🍿"_s, at(10)},
        {9, me, 2, u"¡Perfecto! Nos vemos allí 🎬"_s, at(9)},
        {8, 2, me, u"El viernes a las ocho en la Filmoteca, ¿te va bien?"_s, at(8)},
        {7, me, 2, {}, at(6), {}, at(7)},
        {6, me, 2, u"Sí, la vi anoche. La fotografía es increíble."_s, at(4), {}, {}, true},
        {5, 2, me, u"¿Has visto El espíritu de la colmena? Ana Torrent está inmensa."_s, at(3), at(5)},
        {4, 2, me, u"Hola 👋"_s, at(1)},
    };
}

} // namespace

// The chat page in the real window: the bubbles, the message menu with the edit strip, the emoji panel,
// the blocked state and right-to-left, with screenshots in both themes at a narrow and a wide width.
class TestChatPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The style has to be chosen before any QML that uses Qt Quick Controls is loaded, so it is
    // set ahead of the first fixture.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // The splash page, replaced by the chat as the window opens, reports its theme on the way out; that is
    // the splash's own matter.
    void init() { QTest::failOnWarning(QRegularExpression(u"^(?!.*(OpenType support missing|/Widgets/splash/)).*"_s)); }

    // The widths lie on either side of the step between 800 and 801 pixels at which the emoji grid
    // below changes its columns.
    void bubblesAndTheirMarks_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::newRow("narrow, light") << 500 << false;
        QTest::newRow("narrow, dark") << 500 << true;
        QTest::newRow("wide, light") << 1200 << false;
        QTest::newRow("wide, dark") << 1200 << true;
    }

    void bubblesAndTheirMarks()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        ChatPageFixture f;
        QVERIFY(f.open(width, dark, conversation()));
        // The deleted message keeps a bubble too, so all seven messages are counted.
        QTRY_COMPARE(f.items(u"messageBubble"_s).size(), 7);
        QCOMPARE(f.item(u"chatTitle"_s)->property("text").toString(), u"moviegoer"_s);
        QQuickItem *own = f.bubble(u"Sí, la vi anoche. La fotografía es increíble."_s);
        QQuickItem *theirs = f.bubble(u"Hola 👋"_s);
        QVERIFY(own && theirs);
        // Own bubbles end within 20 pixels of the right edge and the other member's begin within
        // 20 of the left. A long text may take up at most 72 percent of the window, 360 pixels of
        // 500.
        QVERIFY(own->mapToScene({}).x() + own->width() > width - 20);
        QVERIFY(theirs->mapToScene({}).x() < 20);
        QVERIFY(own->width() <= 0.72 * width);
        // Message 5 carries the edited mark, 6 the read mark and 9 the unread one. The deleted
        // message 7 is an own one as well but shows neither read mark.
        QCOMPARE(f.items(u"messageEditedMark"_s).size(), 1);
        QCOMPARE(f.items(u"messageReadMark"_s).size(), 1);
        QCOMPARE(f.items(u"messageUnreadMark"_s).size(), 1);
        // The deleted message has no text of its own, so its bubble is found by the translated
        // notice that stands in for it.
        QVERIFY(f.bubble(S::current()->messagesDeleted()));
        QVERIFY(!f.item(u"editStrip"_s));
        // Short messages, a lone emoji among them, keep to one line, and no text is cut at its bubble's edge.
        for (QQuickItem *text : f.items(u"messageText"_s)) {
            // The length is in UTF-16 units, so the lone popcorn emoji counts as 2. The half pixel
            // below allows for rounding in the text layout.
            const QString shown = text->property("text").toString();
            if (shown.size() <= 20)
                QVERIFY2(text->property("lineCount").toInt() == 1, qPrintable(u"wrapped: "_s + shown));
            QVERIFY2(text->property("contentWidth").toReal() <= text->width() + 0.5, qPrintable(u"cut: "_s + shown));
        }
        // The read and unread marks stand out on the own bubble.
        const QColor ownBubble = own->property("color").value<QColor>();
        // The icons may be partly transparent, so their colour is first mixed with the bubble's
        // and then measured. 4.5 is WCAG's minimum contrast for normal text.
        for (const char *mark : {"messageReadMark", "messageUnreadMark"}) {
            QQuickItem *icon = f.item(QString::fromLatin1(mark));
            const QColor shown = composed(icon->property("color").value<QColor>(), icon->opacity(), ownBubble);
            QVERIFY2(contrast(shown, ownBubble) >= 4.5, mark);
        }
        f.saveScreenshot(u"chat-%1-%2"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width));
    }

    // A long chat scrolled to its oldest message and back: every bubble, made anew or reused for a message
    // of the other sender, stands on its sender's side at its text's width, never across the row.
    void reusedBubblesKeepTheirSenderSide_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("left to right") << u"en"_s;
        QTest::newRow("right to left") << u"ar"_s;
    }
    void reusedBubblesKeepTheirSenderSide()
    {
        QFETCH(QString, language);
        const int width = 900;
        ChatPageFixture f;
        QVERIFY(f.open(width, true, ChatFixture::history(2, 1, 200), false, language));
        QQuickItem *list = f.item(u"messageList"_s);
        QVERIFY(list);
        const bool mirrored = language == u"ar";
        // Misplaced bubbles are gathered here and reported together at the end, which shows
        // whether one row or a whole stretch went wrong.
        QStringList wrong;
        const auto check = [&](int index) {
            // The item named messageBubble spans the row and knows the sender; the background
            // inside it is the part whose place and width are measured.
            for (QQuickItem *row : f.items(u"messageBubble"_s)) {
                auto *bubble = row->findChild<QQuickItem *>(u"messageBubbleBackground"_s);
                if (!bubble)
                    continue;
                const bool own = row->property("own").toBool();
                const qreal left = bubble->mapToItem(list, QPointF()).x();
                const qreal right = left + bubble->width();
                // Own messages stand on the right unless the layout is mirrored. In Arabic an own
                // one gives true != true, so left, and the other member's false != true, so right.
                const bool onRight = own != mirrored;
                // Bubbles keep 12 pixels from the edge of the list, with less than one pixel of
                // tolerance. In a list 900 wide, a right-hand bubble ends at 888.
                const bool sideOk = onRight ? qAbs(right - (list->width() - 12)) < 1 : qAbs(left - 12) < 1;
                // A short text ("m17") keeps a bubble far narrower than the row.
                const bool widthOk = bubble->width() < 0.3 * list->width();
                if (!sideOk || !widthOk)
                    wrong.append(u"at %1: %2 own=%3 x=%4 width=%5"_s.arg(index)
                                     .arg(row->property("text").toString())
                                     .arg(own)
                                     .arg(left)
                                     .arg(bubble->width()));
            }
        };
        const auto showRow = [&](int index) {
            // Older messages arrive a page at a time, so the row may not exist yet when it is
            // asked for. Positioning before the count has passed the index would not reach it.
            QVERIFY(waitFor([&] { return list->property("count").toInt() > index; }, 5000));
            // Mode 1 is ListView.Center. The pause after it, about one frame, lets the view create
            // or reuse its rows before they are measured.
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
            letTimePass(16);
            check(index);
        };
        // Steps of 7 end at 196, so the oldest row, 199, is shown separately.
        for (int index = 0; index < 200; index += 7)
            showRow(index);
        showRow(199);
        // Going back from 199 in steps of 7 visits other rows than the way out and ends at 3, so
        // row 0 is shown separately too.
        for (int index = 199; index >= 0; index -= 7)
            showRow(index);
        showRow(0);
        // Only the first six findings are printed, which keeps the message readable when many rows
        // are wrong.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 6).join(u"; "_s)));
        QCOMPARE(list->property("count").toInt(), 200);
    }

    // The last two rows pin the step exactly: 800 pixels still has 9 columns and 801 has 16.
    void menuEditsAndTheEmojiPanelInserts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow, light") << 500 << false << 9;
        QTest::newRow("wide, dark") << 1200 << true << 16;
        QTest::newRow("801 px") << 801 << false << 16;
        QTest::newRow("800 px") << 800 << true << 9;
    }

    // One long walk through an edit, where each step starts from the state the one before it left:
    // menu, edit strip, emoji panel, insertion, Enter and cancel.
    void menuEditsAndTheEmojiPanelInserts()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        QFETCH(int, columns);
        ChatPageFixture f;
        QVERIFY(f.open(width, dark, conversation()));
        QTRY_COMPARE(f.items(u"messageBubble"_s).size(), 7);
        // Their messages and deleted ones offer no menu.
        f.click(f.bubble(u"Hola 👋"_s), Qt::RightButton);
        // A menu that must not appear gives nothing to wait for, so the test allows it a fixed
        // time to show up before looking.
        letTimePass(100);
        QVERIFY(!f.item(u"menuEdit"_s));
        f.click(f.bubble(u"Sí, la vi anoche. La fotografía es increíble."_s), Qt::RightButton);
        QTRY_VERIFY(f.item(u"menuEdit"_s));
        QQuickItem *menuEdit = f.item(u"menuEdit"_s);
        // At the top right of the window.
        QVERIFY(menuEdit->mapToScene({}).x() + menuEdit->width() > width - 30);
        QVERIFY(menuEdit->mapToScene({}).y() < 80);
        f.click(menuEdit);
        QTRY_VERIFY(f.item(u"editStrip"_s));
        QQuickItem *field = f.item(u"messageField"_s);
        // Choosing the edit entry puts the message's text in the field with the caret at its end,
        // which the emoji insertion below depends on.
        QTRY_COMPARE(field->property("text").toString(), u"Sí, la vi anoche. La fotografía es increíble."_s);
        QCOMPARE(field->property("cursorPosition").toInt(), field->property("length").toInt());

        f.click(f.item(u"emojiButton"_s));
        QTRY_VERIFY(f.item(u"emojiGrid"_s));
        QQuickItem *grid = f.item(u"emojiGrid"_s);
        QCOMPARE(f.item(u"emojiPanel"_s)->height(), 280.0);
        // The column count is worked out from the grid's width and cell width. It is retried
        // because the grid gets its final width only once the panel is laid out.
        QTRY_COMPARE(qRound(grid->width() / grid->property("cellWidth").toReal()), columns);
        // Opening the panel takes the focus from the field, so the test has to give it back before
        // pressing Enter further down.
        QVERIFY(!field->hasActiveFocus());
        // The newest message stays in sight above the edit strip and the panel.
        QQuickItem *list = f.item(u"messageList"_s);
        QQuickItem *newest = f.bubble(u"🍿"_s);
        // The bottom of the newest bubble is measured in the list's own coordinates; it must not
        // lie below the list's lower edge once the strip and panel have taken their room.
        QTRY_VERIFY(newest->mapToItem(list, QPointF(0, newest->height())).y() <= list->height() + 0.5);
        f.saveScreenshot(u"chat-edit-emoji-%1-%2"_s.arg(dark ? u"dark"_s : u"light"_s).arg(width));

        // The first emoji goes in at the caret, and the recently used tab then holds it.
        f.click(f.items(u"emojiCell"_s).value(0));
        // The caret was at the end, so the emoji is appended. It takes two UTF-16 units, and the
        // caret has to stand after both.
        QTRY_COMPARE(field->property("text").toString(), u"Sí, la vi anoche. La fotografía es increíble.😀"_s);
        QCOMPARE(field->property("cursorPosition").toInt(), field->property("length").toInt());
        // Exactly one cell is expected, which also shows that the recent list was empty when this
        // fixture started.
        f.click(f.item(u"emojiTab0"_s));
        QTRY_COMPARE(f.items(u"emojiCell"_s).size(), 1);

        // Enter with the panel open closes it and sends nothing.
        field->forceActiveFocus();
        // The panel is shown again after the focus has moved, so Enter reaches the field while the
        // panel is certainly open.
        f.controller()->setEmojiPanelShown(true);
        QTest::keyClick(f.shell.window(), Qt::Key_Return);
        QTRY_VERIFY(!f.item(u"emojiPanel"_s));
        // The edit must still be pending: no edit request has gone out and the controller is still
        // editing, so Enter did nothing but close the panel.
        QVERIFY(f.site.requestsTo(SiteDouble::apiPath(u"/messages/edit"_s)).isEmpty());
        QVERIFY(f.controller()->editing());
        f.click(f.item(u"cancelEditButton"_s));
        QTRY_VERIFY(!f.item(u"editStrip"_s));
        // Cancelling drops the text that was being edited, including the inserted emoji.
        QCOMPARE(field->property("text").toString(), QString());
    }

    void keysInTheField()
    {
        ChatPageFixture f;
        // The answer to sending is scripted before the page opens. It returns the message as
        // stored with id 11, newer than the seven already there.
        f.site.route("POST", SiteDouble::apiPath(u"/messages/send"),
                     ChatFixture::stored({11, ChatFixture::me, 2, u"uno\ndos"_s, today(u"13:00:00"_s)}));
        QVERIFY(f.open(800, false, conversation()));
        QQuickItem *field = f.item(u"messageField"_s);
        field->forceActiveFocus();
        for (const char letter : {'u', 'n', 'o'})
            QTest::keyClick(f.shell.window(), letter);
        // The keypad's Enter is a line break; the main Enter sends.
        QTest::keyClick(f.shell.window(), Qt::Key_Enter, Qt::KeypadModifier);
        for (const char letter : {'d', 'o', 's'})
            QTest::keyClick(f.shell.window(), letter);
        QCOMPARE(field->property("text").toString(), u"uno\ndos"_s);
        // Checked before the main Enter is pressed, so a keypad Enter that sent the message would
        // be caught here.
        QVERIFY(f.site.requestsTo(SiteDouble::apiPath(u"/messages/send"_s)).isEmpty());
        QTest::keyClick(f.shell.window(), Qt::Key_Return);
        QTRY_COMPARE(f.site.requestsTo(SiteDouble::apiPath(u"/messages/send"_s)).size(), 1);
        // The body is compared to the letter. In the raw string the line break is a backslash and
        // an n, as JSON writes it, and the recipient is the 2 of the route /chat/2.
        QCOMPARE(f.site.requestsTo(SiteDouble::apiPath(u"/messages/send"_s)).constFirst().body,
                 R"({"recipient_id":2,"message":"uno\ndos"})");
        QTRY_COMPARE(field->property("text").toString(), QString());
        // The seven messages of the conversation and the one just stored.
        QTRY_COMPARE(f.items(u"messageBubble"_s).size(), 8);
    }

    void blockedShowsNoInput_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void blockedShowsNoInput()
    {
        QFETCH(bool, dark);
        ChatPageFixture f;
        QVERIFY(f.open(500, dark, conversation(), true));
        // Needs no retry, because open() has already waited for the controller to finish loading.
        QVERIFY(f.item(u"blockedState"_s));
        QVERIFY(!f.item(u"chatInputBar"_s));
        QVERIFY(!f.item(u"messageList"_s));
        // Hiding the list is not enough: for a blocked member the messages must not even be asked
        // for.
        QVERIFY(f.site.requestsTo(SiteDouble::apiPath(u"/messages"_s)).isEmpty());
        f.saveScreenshot(u"chat-blocked-%1"_s.arg(dark ? u"dark"_s : u"light"_s));
    }

    // The inner block destroys the first window and its site before the second fixture opens, so
    // the two never run side by side.
    void emptyConversationAndRightToLeft()
    {
        {
            ChatPageFixture f;
            QVERIFY(f.open(1200, true, {}));
            QVERIFY(f.item(u"noMessagesText"_s));
            f.saveScreenshot(u"chat-empty-dark"_s);
        }
        ChatPageFixture rtl;
        QVERIFY(rtl.open(900, false, conversation(), false, u"ar"_s));
        QTRY_COMPARE(rtl.items(u"messageBubble"_s).size(), 7);
        // Mirrored: own messages on the left.
        QQuickItem *own = rtl.bubble(u"Sí, la vi anoche. La fotografía es increíble."_s);
        // The same 20 pixel margin as in the left-to-right test, now measured from the left edge
        // for an own message.
        QVERIFY(own->mapToScene({}).x() < 20);
        rtl.saveScreenshot(u"chat-rtl-light"_s);
    }
};

REELMONDE_TEST_CASE(TestChatPage)
#include "test_chat_page.moc"
