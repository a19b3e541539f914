/*
 * Tests three kinds of model without a window: the message list, which holds messages newest first
 * by id, the emoji table with its per-group models, and the panel that switches between them. The
 * message tests build messages from small numbers, put them in through merge() and read them back
 * through the model's roles, as a view would. Most of the rules sit in data tables, where a row
 * gives what is held, what arrives and what must be left. The tests share nothing but the
 * application state made in initTestCase(), so each builds its own models and can run alone.
 */
#include "core/app_state.h"
#include "page/inbox/chat/chat_message_list_model.h"
#include "page/inbox/chat/emoji_panel_model.h"
#include "page/inbox/chat/emoji_recents.h"
#include "page/inbox/chat/emoji_table.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using Placement = ChatMessageListModel::Placement;
// Lets a Placement travel inside a QVariant, which the data tables need for their "placement"
// column and QFETCH needs to read it back.
Q_DECLARE_METATYPE(Placement)

// The chat's message list and the emoji panel's models, under the model tester from before their first
// row: merges by id, their placement and the rule that a later change is never replaced by an earlier one.
class TestChatModels : public QObject
{
    Q_OBJECT

private:
    // A message whose id, creation minute and optional edit minute are given.
    static PrivateMessage message(int id, int createdMinute, int editedMinute = -1, const QString &text = {})
    {
        // A fixed UTC start makes the minutes readable as times: minute 0 is 08:00 UTC and minute
        // 75 is 09:15 UTC.
        const QDateTime base(QDate(2026, 4, 1), QTime(8, 0), QTimeZone::utc());
        PrivateMessage m;
        m.id = id;
        // Odd ids go from member 1 to member 2 and even ids the other way, so a test that sets its
        // own id to 1 owns exactly the odd ones.
        m.senderId = id % 2 ? 1 : 2;
        m.recipientId = id % 2 ? 2 : 1;
        m.message = text.isEmpty() ? u"m%1"_s.arg(id) : text;
        m.createdAt = base.addSecs(60 * createdMinute);
        m.createdAtFromSite = true;
        // A negative minute leaves editedAt invalid, which stands for a message never edited.
        // Minute 0 is a real edit, at the moment of the base time.
        if (editedMinute >= 0)
            m.editedAt = base.addSecs(60 * editedMinute);
        return m;
    }

    // Uses the id as the creation minute too, so the order by id and the order by time agree in
    // these lists.
    static QList<PrivateMessage> messages(const QList<int> &ids)
    {
        QList<PrivateMessage> list;
        for (const int id : ids)
            list.append(message(id, id));
        return list;
    }

    // Reads the ids in row order through the public role, so a wrong row order or a wrong role
    // both show up in the comparison.
    static QList<int> ids(const ChatMessageListModel &model)
    {
        QList<int> found;
        for (int row = 0; row < model.rowCount(); ++row)
            found.append(model.index(row).data(ChatMessageListModel::MessageIdRole).toInt());
        return found;
    }

    // The times shown follow the signed-in member's date format.
    std::unique_ptr<AppState> _state;

private Q_SLOTS:
    // Made once before the first test and held until the test object goes, because the message
    // list reads the date format while a test asks for its texts.
    void initTestCase() { _state = std::make_unique<AppState>(AppConfig::defaults()); }
    // Runs before each test function and again before each row of its data table.
    void init() { failOnUnexpectedWarnings(); }

    // The held lists are written newest first, because the test compares them as they stand with
    // the model after the first merge. The received lists may be in any order and may repeat ids.
    void mergesPlaceById_data()
    {
        QTest::addColumn<QList<int>>("held");
        QTest::addColumn<QList<int>>("received");
        QTest::addColumn<Placement>("placement");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("into an empty list, any order")
            << QList<int> {} << QList<int> {3, 5, 4} << Placement::NewerOnly << QList<int> {5, 4, 3};
        QTest::newRow("newer ones at the newest end")
            << QList<int> {10, 9} << QList<int> {12, 11} << Placement::NewerOnly << QList<int> {12, 11, 10, 9};
        QTest::newRow("held ones are not doubled")
            << QList<int> {10, 9} << QList<int> {11, 10, 9} << Placement::NewerOnly << QList<int> {11, 10, 9};
        QTest::newRow("twice in one answer")
            << QList<int> {9} << QList<int> {11, 11} << Placement::NewerOnly << QList<int> {11, 9};
        // NewerOnly is measured against the oldest held id, not the newest: 11 is below 12 but
        // above 9, so it is taken and lands between 12 and 10.
        QTest::newRow("a gap inside the held range is filled in place")
            << QList<int> {12, 10, 9} << QList<int> {11} << Placement::NewerOnly << QList<int> {12, 11, 10, 9};
        // Id 3 lies below the oldest held id, 19, and is left out while 21 goes in. Taking it
        // would make 3 the oldest id with 4 to 18 absent in between.
        QTest::newRow("older than the held window waits for its page")
            << QList<int> {20, 19} << QList<int> {21, 3} << Placement::NewerOnly << QList<int> {21, 20, 19};
        // The page overlaps the held window by one message: 19 is already there and must not
        // appear twice, while 18 and 17 go below it.
        QTest::newRow("an older page goes to the oldest end")
            << QList<int> {20, 19} << QList<int> {18, 17, 19} << Placement::Anywhere << QList<int> {20, 19, 18, 17};
        QTest::newRow("anywhere, both ends and inside")
            << QList<int> {20, 15} << QList<int> {21, 17, 2} << Placement::Anywhere << QList<int> {21, 20, 17, 15, 2};
    }

    void mergesPlaceById()
    {
        QFETCH(QList<int>, held);
        QFETCH(QList<int>, received);
        QFETCH(Placement, placement);
        QFETCH(QList<int>, shown);
        ChatMessageListModel model;
        // Attached while the model is still empty, so the tester follows the signals of both
        // merges. A broken announcement of rows then fails this test instead of only being logged.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The starting rows go in with Anywhere whatever the row tests, so only the second merge
        // depends on the placement under test.
        model.merge(messages(held), Placement::Anywhere);
        QCOMPARE(ids(model), held);
        model.merge(messages(received), placement);
        QCOMPARE(ids(model), shown);
        // The index follows every insertion.
        for (const int id : shown)
            QCOMPARE(model.find(id)->id, id);
        // Rows run from newest to oldest, so the oldest id is the last one shown. No table row
        // expects an empty list, which constLast() relies on.
        QCOMPARE(model.oldestId(), shown.constLast());
    }

    // Both copies have id 5 and creation minute 1, so only the edit minutes can decide. A value of
    // -1 means that copy was never edited.
    void laterChangesWin_data()
    {
        QTest::addColumn<int>("heldEdit");
        QTest::addColumn<int>("receivedEdit");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a newer edit replaces") << -1 << 30 << u"received"_s;
        QTest::newRow("an older copy does not replace an edit") << 30 << -1 << u"held"_s;
        QTest::newRow("an earlier edit does not replace a later one") << 30 << 20 << u"held"_s;
        // The comparison lets an equal time through: with both edits at minute 30 the copy that
        // arrives last is kept.
        QTest::newRow("the same moment replaces") << 30 << 30 << u"received"_s;
    }

    void laterChangesWin()
    {
        QFETCH(int, heldEdit);
        QFETCH(int, receivedEdit);
        QFETCH(QString, kept);
        ChatMessageListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.merge({message(5, 1, heldEdit, u"held"_s)}, Placement::NewerOnly);
        // The spy starts after the first merge, so it counts only what the second copy causes.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.merge({message(5, 1, receivedEdit, u"received"_s)}, Placement::NewerOnly);
        QCOMPARE(model.index(0).data(ChatMessageListModel::TextRole).toString(), kept);
        // A copy that loses must not announce a change at all, and one that wins announces exactly
        // one.
        QCOMPARE(changed.size(), kept == u"received" ? 1 : 0);
        QCOMPARE(model.rowCount(), 1);
    }

    void readMarksNeverGoBack()
    {
        ChatMessageListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setOwnId(1);
        model.merge({message(3, 3), message(2, 2), message(1, 1)}, Placement::NewerOnly);
        // With own id 1 the own messages are 3 and 1. They come back in ascending order, although
        // the rows run the other way.
        QCOMPARE(model.ownUnreadIds(), (QList<int> {1, 3}));
        // Id 99 is not held and is passed over. The result counts the messages marked, here only
        // 3.
        QCOMPARE(model.markRead({3, 99}), 1);
        QCOMPARE(model.ownUnreadIds(), QList<int> {1});
        // A later copy that says unread keeps the mark.
        model.merge({message(3, 3, 4)}, Placement::NewerOnly);
        QVERIFY(model.find(3)->isRead);
        // The rows are 3, 2, 1, so row 0 is an own message and row 1 is from the other member,
        // which therefore offers no menu.
        QCOMPARE(model.index(0).data(ChatMessageListModel::OwnRole), QVariant(true));
        QCOMPARE(model.index(1).data(ChatMessageListModel::OwnRole), QVariant(false));
        QCOMPARE(model.index(1).data(ChatMessageListModel::MenuEnabledRole), QVariant(false));
        // The copy edited at minute 4 did replace the held message: its edit is taken over while
        // the read mark survives.
        QCOMPARE(model.index(0).data(ChatMessageListModel::EditedRole), QVariant(true));
    }

    // Both messages are created at 08:00 UTC and edited at 09:15 UTC. Those times differ in both
    // hour and minute, so the two expected texts cannot be confused in local time.
    void bubbleTimesFollowTheEdit()
    {
        ChatMessageListModel model;
        PrivateMessage edited = message(1, 0, 75);
        PrivateMessage deleted = message(2, 0, 75);
        deleted.deletedAt = deleted.editedAt.addSecs(60);
        model.merge({edited, deleted}, Placement::NewerOnly);
        const QString editedTime = edited.editedAt.toLocalTime().toString(u"HH:mm"_s);
        const QString createdTime = edited.createdAt.toLocalTime().toString(u"HH:mm"_s);
        // Message 2 has the higher id and takes row 0, which leaves the edited message in row 1.
        // Only the end of the text is compared, since a date may stand before the time.
        QVERIFY(model.index(1).data(ChatMessageListModel::TimeTextRole).toString().endsWith(editedTime));
        // A deleted message shows its creation time and no edited mark.
        QVERIFY(model.index(0).data(ChatMessageListModel::TimeTextRole).toString().endsWith(createdTime));
        QCOMPARE(model.index(0).data(ChatMessageListModel::EditedRole), QVariant(false));
        QCOMPARE(model.index(0).data(ChatMessageListModel::DeletedRole), QVariant(true));
    }

    // The limit is three emoji, counted as a reader sees them and not by code points; blanks
    // between them do not count.
    void emojiOnlyMessagesShowLarge_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("large");
        QTest::newRow("one emoji") << u"🍿"_s << true;
        QTest::newRow("three with blanks") << u" 🎬 🍿❤️ "_s << true;
        QTest::newRow("skin tone") << u"👍🏽"_s << true;
        // Three people joined by zero-width joiners make one emoji. Counted by code point the text
        // would be too long to show large.
        QTest::newRow("joined family") << u"👨‍👩‍👧"_s << true;
        // A flag is a pair of regional indicator letters, here E and S, and counts as one.
        QTest::newRow("flag") << u"🇪🇸"_s << true;
        QTest::newRow("four") << u"🎬🍿🎬🍿"_s << false;
        QTest::newRow("with a word") << u"Hola 👋"_s << false;
        // Unicode gives plain digits the Emoji property as well, so a check of that property alone
        // would wrongly show this one large.
        QTest::newRow("a digit") << u"1"_s << false;
        QTest::newRow("a symbol that is no emoji") << u"→"_s << false;
        QTest::newRow("blank") << u"  "_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void emojiOnlyMessagesShowLarge()
    {
        QFETCH(QString, text);
        QFETCH(bool, large);
        QCOMPARE(ChatMessageListModel::isEmojiOnly(text), large);
    }

    void emojiTableHoldsGroupsAndNames()
    {
        QCOMPARE(emojiGroupCount, 9);
        QCOMPARE(QString::fromUtf16(emojiGroupNames[0]), u"Smileys & Emotion"_s);
        QCOMPARE(QString::fromUtf16(emojiGroupNames[8]), u"Flags"_s);
        // A loose lower bound, so the table can change with a new emoji list while a truncated one
        // still fails.
        QVERIFY(emojiTableRowCount > 1500);
        QCOMPARE(EmojiGroupModel::nameOf(u"\U0001F600"_s), u"grinning face"_s);
        QCOMPARE(EmojiGroupModel::nameOf(u"\U0001F1EA\U0001F1F8"_s), u"flag: Spain"_s);
        // Fully qualified only, in the default skin tone.
        QCOMPARE(EmojiGroupModel::nameOf(u"\u2639"_s), QString());
        // Thumbs up with a skin tone has no row of its own, so the lookup gives an empty name
        // instead of falling back to the plain hand.
        QCOMPARE(EmojiGroupModel::nameOf(u"\U0001F44D\U0001F3FD"_s), QString());
        QCOMPARE(EmojiGroupModel::nameOf(u"\u2639\uFE0F"_s), u"frowning face"_s);
        // The group numbers must never fall from one row to the next. This keeps the rows of a
        // group side by side, so that a group is one unbroken stretch of the table.
        int previous = 0;
        for (int row = 0; row < emojiTableRowCount; ++row) {
            QVERIFY(emojiTableRows[row].group >= previous);
            previous = emojiTableRows[row].group;
        }
    }

    void emojiPanelTabs()
    {
        // Declared before the panel, which is given its address, so the panel is destroyed first
        // and never outlives the list it points to.
        EmojiRecents recents;
        EmojiPanelModel panel;
        panel.setRecents(&recents);
        const QVariantList tabs = panel.tabs();
        // Tab 0 holds the recently used emoji and tabs 1 to 9 the nine groups, so a group's tab is
        // its index plus one.
        QCOMPARE(tabs.size(), 10);
        QCOMPARE(tabs.at(0).toMap().value(u"name"_s), QVariant(QString()));
        QCOMPARE(tabs.at(1).toMap().value(u"emoji"_s), QVariant(u"\U0001F600"_s));
        QCOMPARE(panel.tab(), 1);
        EmojiGroupModel *smileys = panel.current();
        QAbstractItemModelTester smileysTester(smileys, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(smileys->index(0).data(EmojiGroupModel::NameRole), QVariant(u"grinning face"_s));

        // Each tab has a model of its own: a grid changing tabs is handed another model, never a reset one.
        QSignalSpy currentChanged(&panel, &EmojiPanelModel::currentChanged);
        panel.setTab(0);
        QCOMPARE(currentChanged.size(), 1);
        EmojiGroupModel *recent = panel.current();
        QVERIFY(recent != smileys);
        QAbstractItemModelTester recentTester(recent, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(recent, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(recent, &QAbstractItemModel::rowsInserted);
        QSignalSpy moves(recent, &QAbstractItemModel::rowsMoved);
        QSignalSpy removals(recent, &QAbstractItemModel::rowsRemoved);
        QCOMPARE(recent->rowCount(), 0);
        // The first two uses each insert a row. The third finds its emoji in row 1 and moves it to
        // the top, which gives two inserts, one move and two rows.
        recents.use(u"\U0001F600"_s);
        recents.use(u"\u2764\uFE0F"_s);
        recents.use(u"\U0001F600"_s);
        QCOMPARE(recent->rowCount(), 2);
        QCOMPARE(recent->index(0).data(EmojiGroupModel::EmojiRole), QVariant(u"\U0001F600"_s));
        QCOMPARE(recent->index(1).data(EmojiGroupModel::NameRole), QVariant(u"red heart"_s));
        QCOMPARE(inserts.size(), 2);
        QCOMPARE(moves.size(), 1);
        // Uses five more table rows than the list may hold, so the oldest entries have to drop
        // out. The model must then match the list row by row.
        for (int i = 0; i < EmojiRecents::limit + 5; ++i)
            recents.use(QString::fromUtf16(emojiTableRows[i].emoji));
        QCOMPARE(recents.emoji().size(), EmojiRecents::limit);
        QCOMPARE(recent->rowCount(), EmojiRecents::limit);
        for (int row = 0; row < EmojiRecents::limit; ++row)
            QCOMPARE(recent->index(row).data(EmojiGroupModel::EmojiRole).toString(), recents.emoji().at(row));
        QVERIFY(!removals.isEmpty());
        // The whole sequence must reach the grid as inserts, moves and removals; a reset would
        // make a view rebuild all its cells.
        QCOMPARE(resets.size(), 0);

        // A tab past the end is brought back to the last one, 9, whose group is the flags.
        panel.setTab(99);
        QCOMPARE(panel.tab(), 9);
        QCOMPARE(panel.current()->index(0).data(EmojiGroupModel::NameRole), QVariant(u"chequered flag"_s));
        // Coming back finds the same models.
        panel.setTab(1);
        QCOMPARE(panel.current(), smileys);
    }
};

REELMONDE_TEST_CASE(TestChatModels)
#include "test_chat_models.moc"
