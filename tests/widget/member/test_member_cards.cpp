/*
 * Builds two QML cards from a short snippet, with a ReelmondeUser as their member property, and
 * checks the texts and the emblem they show. Each test makes its own shell and engine, fills a
 * member, calls build and then looks up the visible items by object name. The object names and the
 * member property are therefore a contract between the QML and these tests.
 */
#include "core/app_state.h"
#include "generated/s.h"
#include "model/member/reelmonde_user.h"
#include "support/fail_on_warnings.h"
#include "support/kit_shell.h"
#include "support/test_case.h"
#include "widget/kit/widget_setup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <memory>

// Statically linked QML plugins have to be imported by name, or the linker may drop them and the
// QML import in build would fail.
Q_IMPORT_QML_PLUGIN(Reelmonde_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Reelmonde_ShellPlugin)

using namespace Qt::StringLiterals;

namespace {

// Walks the visual tree through childItems, not the QObject children, and returns the matches
// level by level from the root. An item hidden by itself or by an ancestor is left out, so a count
// of 0 can mean hidden as well as not created.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    QList<QQuickItem *> pending {root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item->objectName() == name && item->isVisible())
            found.append(item);
        pending.append(item->childItems());
    }
    return found;
}

} // namespace

// The member's own card of the home feed and the row of a member's activity counters.
class TestMemberCards : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppState> _state;

    // Returns an item the caller owns, or null when creation fails. A snippet that does not
    // compile ends the whole run with the QML error. The engine must outlive the item, so callers
    // declare the engine first.
    std::unique_ptr<QQuickItem> build(QQmlEngine &engine, const QByteArray &type, const ReelmondeUser &member)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Reelmonde.Widgets\n" + type + " { width: 420 }", QUrl());
        if (!component.isReady())
            qFatal("%s", qPrintable(component.errorString()));
        // The member is set while the component is being created, so its bindings have the data
        // before creation completes.
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"member"_s, QVariant::fromValue(member)}})));
        if (!item)
            qWarning() << component.errorString();
        return item;
    }

private Q_SLOTS:
    void initTestCase() { _state = std::make_unique<AppState>(AppConfig::defaults()); }
    void init() { failOnUnexpectedWarnings(); }

    void shortcutCard_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("rank");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("emblem");
        QTest::newRow("display name") << u" Cinéfilo "_s << u"maestro"_s << u"Cinéfilo"_s << true;
        // A display name of spaces counts as missing, and the user name takes its place.
        QTest::newRow("blank display name: the user name") << u"   "_s << u" Maestro "_s << u"cinefilo"_s << true;
        QTest::newRow("no rank: no emblem") << u"Ana"_s << u"  "_s << u"Ana"_s << false;
        // The emblem depends on the slug being non-blank, not on it being a known rank.
        QTest::newRow("a slug off the ladder still shows") << u"Ana"_s << u"oro"_s << u"Ana"_s << true;
    }
    void shortcutCard()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, rank);
        QFETCH(QString, name);
        QFETCH(bool, emblem);
        KitShell shell;
        QQmlEngine engine;
        installWidgetKit(engine);
        shell.attachTo(&engine);
        ReelmondeUser member;
        member.id = 1;
        member.username = u"cinefilo"_s;
        member.displayName = displayName;
        member.rankSlug = rank;
        member.ticketsCurrent = 250;
        std::unique_ptr<QQuickItem> card = build(engine, "HomeProfileShortcutCard", member);
        QVERIFY(card);
        QCOMPARE(itemsNamed(card.get(), u"homeProfileShortcutName"_s).value(0)->property("text").toString(), name);
        QCOMPARE(itemsNamed(card.get(), u"homeProfileShortcutTickets"_s).value(0)->property("text").toString(),
                 u"250 Tickets"_s);
        // The emblem is counted rather than read, because a blank rank must leave no visible item.
        QCOMPARE(itemsNamed(card.get(), u"homeProfileShortcutRank"_s).size(), emblem ? 1 : 0);
    }

    void statsRow_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zeros") << 0 << u"0"_s;
        QTest::newRow("no grouping") << 12345 << u"12345"_s;
    }
    void statsRow()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        KitShell shell;
        QQmlEngine engine;
        installWidgetKit(engine);
        shell.attachTo(&engine);
        ReelmondeUser member;
        // All seven counters get the same value, so the test can expect one text everywhere
        // without relying on their order.
        member.ticketsTotal = member.ticketsCurrent = member.watchCount = member.libraryRatingCount = value;
        member.commentCount = member.likesReceived = member.dislikesReceived = value;
        std::unique_ptr<QQuickItem> row = build(engine, "UserActivityStatsRow", member);
        QVERIFY(row);
        const QList<QQuickItem *> values = itemsNamed(row.get(), u"userActivityStatValue"_s);
        QCOMPARE(values.size(), 7);
        for (QQuickItem *shown : values)
            QCOMPARE(shown->property("text").toString(), text);
    }
};

REELMONDE_TEST_CASE(TestMemberCards)
#include "test_member_cards.moc"
