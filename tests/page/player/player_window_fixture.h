/*
 * Runs the player page inside the application window, with the site and film servers of
 * PlayerPageFixture behind it. start() brings up the servers, points the window's state at them
 * and shows the window; open() then pushes the page. The remaining methods look items up afresh in
 * the live scene by object name, so they follow the page on top and the sheet currently open. The
 * free functions at the end supply the theme and width rows and the matching name for each look.
 */
#pragma once

#include "page/player/library_aporte_player_controller.h"
#include "page/player/player_controls_state.h"
#include "player/mpv_video_item.h"
#include "player_page_fixture.h"
#include "support/test_deadline.h"
#include "support/users_page_fixture.h"

#include <QJsonObject>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The player page in a real window against the resume-point site double and the sample film's media
// server: what the window tests open, read, tap and choose.
struct PlayerWindowPage
{
    PlayerPageFixture backend;
    UsersPageFixture window;
    // Counts the look-ups as they are answered, before the delay has passed.
    int lookups = 0;
    /// Every resume-point look-up is answered this late.
    std::chrono::milliseconds lookupDelay {0};

    bool start(int width, bool dark)
    {
        if (!backend.start())
            return false;
        // The window's own state object takes over: the same site, a member's token.
        AppConfig config = window.shell.state.config();
        config.siteOrigin = backend.site.origin();
        window.shell.state.setConfig(config);
        window.shell.state.setAuthToken(u"token-1"_s);
        // Scripts the look-up again to count and delay it. `lookupDelay` is read per request, so a
        // test may change it between look-ups.
        backend.site.route("GET", PlayerPageFixture::progressPath(), [this](const RecordedRequest &) {
            ScriptedResponse answer
                = ScriptedResponse::json(200, QJsonObject {{u"success"_s, true}, {u"data"_s, backend.points}});
            ++lookups;
            return answer.after(lookupDelay);
        });
        return window.start(width, 800, dark);
    }
    void open(const QVariantMap &properties)
    {
        QVariantMap all {{u"title"_s, u"Sample (2024)"_s}};
        // Inserting into a filled map overwrites equal keys, so a caller's own "title" wins over
        // the sample one.
        all.insert(properties);
        window.shell.router->pushPage(pageSource(u"Pages/Player/LibraryAportePlayerPage.qml"_s), all);
        // A failed check here returns from open() only; the calling test goes on unless it checks
        // for the failure itself.
        QVERIFY(window.settled());
        QCOMPARE(window.topPage()->objectName(), u"libraryAportePlayerPage"_s);
    }
    LibraryAportePlayerController *controller() const
    {
        return window.topPage()->property("controller").value<LibraryAportePlayerController *>();
    }
    MpvVideoItem *video() const { return qobject_cast<MpvVideoItem *>(window.item(u"playerVideo"_s)); }
    bool scrimShown() const { return window.item(u"playerLoadingScrim"_s) != nullptr; }
    QString subtitle() const
    {
        QQuickItem *line = window.item(u"playerSubtitleText"_s);
        return line ? line->property("text").toString() : QString();
    }
    PlayerControlsState *controls() const
    {
        return window.topPage()->property("controls").value<PlayerControlsState *>();
    }
    bool overlayShown() const
    {
        return window.item(u"playerBottomBar"_s) && window.item(u"playerTopBar"_s)
            && window.item(u"playerCentreButtons"_s);
    }
    // Not the opposite of overlayShown(): while only some of the three parts are present, both
    // return false.
    bool overlayHidden() const
    {
        return !window.item(u"playerBottomBar"_s) && !window.item(u"playerTopBar"_s)
            && !window.item(u"playerCentreButtons"_s);
    }
    // The tiles of the open choice sheet, top to bottom.
    QList<QQuickItem *> sheetTiles() const
    {
        QList<QQuickItem *> tiles;
        QList<QQuickItem *> pending {window.shell.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *item = pending.takeLast();
            // Skipping a hidden item also skips its whole subtree, so tiles in a hidden sheet are
            // not found.
            if (!item->isVisible())
                continue;
            if (item->objectName() == u"playerOption")
                tiles.append(item);
            pending.append(item->childItems());
        }
        // The walk takes items from the end of the list, so tiles come out in no useful order;
        // sorting by scene position puts them top to bottom.
        std::stable_sort(tiles.begin(), tiles.end(),
                         [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
        return tiles;
    }
    QStringList sheetLabels() const
    {
        QStringList labels;
        // A selected tile "Auto" reads "Auto *" here, while choose() compares the bare text
        // "Auto".
        for (QQuickItem *tile : sheetTiles())
            labels.append(tile->property("text").toString() + (tile->property("selected").toBool() ? u" *"_s : u""_s));
        return labels;
    }
    void choose(const QString &label) const
    {
        for (QQuickItem *tile : sheetTiles()) {
            if (tile->property("text").toString() == label) {
                window.click(tile);
                return;
            }
        }
        QFAIL(qPrintable(u"no tile "_s + label));
    }
    bool sheetOpen() const { return !sheetTiles().isEmpty(); }
    // True once the open sheet has slid in, stopped and finished fading in.
    bool sheetSettled() const
    {
        return waitFor(
            [this, last = -1.0]() mutable {
                const QList<QQuickItem *> tiles = sheetTiles();
                if (tiles.isEmpty())
                    return false;
                auto *sheet = window.shell.window()->findChild<QObject *>(u"draggableSheet"_s);
                if (!sheet || !sheet->property("opened").toBool())
                    return false;
                const double y = tiles.last()->mapToScene({}).y();
                // Standing still is not enough, since a sheet that has yet to move is still as
                // well: the last tile must also end inside the window. In a window 800 high, a
                // tile of height 50 passes at y 750 but not at 760.
                const bool still = y == last && y + tiles.last()->height() <= window.shell.window()->height();
                last = y;
                // Spaces the samples out; two taken within the same frame would match even while
                // the sheet is moving.
                letTimePass(60);
                return still;
            },
            5000);
    }
    // Empty both when there is no snack bar and when its text is hidden.
    QString snack() const
    {
        auto *text = window.shell.find<QQuickItem>("snackBarText");
        return text && text->isVisible() ? text->property("text").toString() : QString();
    }
};

// Both themes at a wide and a narrow window: the columns "width" and "dark".
inline void addPlayerLooks()
{
    // The columns have to exist before the first row, and tests fetch them with these names and
    // types.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light 1200") << 1200 << false;
    QTest::newRow("dark 1200") << 1200 << true;
    QTest::newRow("light 500") << 500 << false;
    QTest::newRow("dark 500") << 500 << true;
}

// For example, 1200 and true give "dark-1200".
inline QString playerLook(int width, bool dark)
{
    return (dark ? u"dark-"_s : u"light-"_s) + QString::number(width);
}
