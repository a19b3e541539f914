/*
 * Checks the logic behind library tiles: how presses become taps or previews, which badges an
 * entry's lists produce, and what texts and sizes tiles and rows get. Most tests are table-driven:
 * a function ending in _data fills rows, and Qt Test runs the function of the same base name once
 * per row. The press tests replace the real hold timer with a hand-fired one, so no test waits on
 * a clock. Expected texts are English, so the string table has to be loaded before any of them
 * runs.
 */
#include "generated/s.h"
#include "model/library/library_entry.h"
#include "support/test_case.h"
#include "widget/tile/library_entry_list_badges.h"
#include "widget/tile/library_tile_texts.h"
#include "widget/tile/tile_press_tracker.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A hold timer the test fires by hand.
class ManualHoldTimer : public PressHoldTimer
{
public:
    // The counter belongs to the caller and must stay alive for as long as start() can be called.
    explicit ManualHoldTimer(int *starts)
        : _starts(starts)
    {
    }
    // QCOMPARE returns from the function it stands in when it fails. A wrong interval is therefore
    // reported, but it also leaves the start uncounted and the callback unstored.
    void start(std::chrono::milliseconds interval, std::function<void()> fire) override
    {
        QCOMPARE(interval.count(), TilePressTracker::holdInterval.count());
        ++*_starts;
        _fire = std::move(fire);
    }
    // Dropping the callback is what makes a later elapse() do nothing, as in the step string "p
    // m19 h".
    void stop() override { _fire = nullptr; }
    void elapse()
    {
        // The callback is taken out before it runs, so each start fires at most once and the
        // callback can itself call start() or stop() without destroying the function being
        // executed.
        if (auto fire = std::exchange(_fire, nullptr))
            fire();
    }

private:
    int *_starts;
    std::function<void()> _fire;
};

// Wires a tracker to the manual timer and records its taps. Member order matters: taps connects to
// tracker in its initializer, so tracker has to be declared first. The timer also keeps a pointer
// to starts inside this object.
struct Tracker
{
    TilePressTracker tracker;
    int starts = 0;
    ManualHoldTimer *timer = nullptr;
    QSignalSpy taps {&tracker, &TilePressTracker::tapped};

    Tracker()
    {
        auto manual = std::make_unique<ManualHoldTimer>(&starts);
        // The raw pointer is read before the move, because the move empties the unique_ptr and
        // passes ownership on. It only lets tests fire the timer and must not be deleted here.
        timer = manual.get();
        tracker.setHoldTimer(std::move(manual));
    }
};

// Flattens each line map to "icon:text", for example "hd:BDRip", so that a whole panel compares as
// one string list. A missing key reads as an empty string.
QStringList texts(const QVariantList &lines)
{
    QStringList result;
    for (const QVariant &line : lines)
        result.append(line.toMap().value(u"icon"_s).toString() + u':' + line.toMap().value(u"text"_s).toString());
    return result;
}

} // namespace

class TestLibraryTileLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failure here makes Qt Test skip the test functions, which would otherwise report a
    // mismatch for every translated text.
    void initTestCase() { QVERIFY(S::load(u"en"_s)); }

    // Steps: p press at origin, m<N> move N px right, h hold timer elapses, r release, c cancel.
    void pressRules_data()
    {
        // Column names and types must match the QFETCH calls in pressRules(), which look the
        // values up by name at run time.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("taps");
        QTest::addColumn<bool>("previewAfter");
        QTest::newRow("tap") << u"p r"_s << 1 << false;
        // Together with the 19 px rows this pins the limit: 18 px of movement still counts as a
        // tap, 19 px does not.
        QTest::newRow("tap after a small move") << u"p m18 r"_s << 1 << false;
        QTest::newRow("hold shows the preview") << u"p h"_s << 0 << true;
        QTest::newRow("release after a hold only hides") << u"p h r"_s << 0 << false;
        QTest::newRow("a move of 19 px cancels the tap") << u"p m19 r"_s << 0 << false;
        QTest::newRow("a move of 19 px stops the hold") << u"p m19 h"_s << 0 << false;
        QTest::newRow("a move after the hold dismisses it") << u"p h m30"_s << 0 << false;
        QTest::newRow("a cancel ends the press") << u"p c r"_s << 0 << false;
        QTest::newRow("a cancel dismisses the preview") << u"p h c"_s << 0 << false;
        QTest::newRow("a release without a press") << u"r"_s << 0 << false;
        // The first press is spoiled by its move, so the single expected tap comes from the second
        // press.
        QTest::newRow("the next press starts afresh") << u"p m40 r p r"_s << 1 << false;
        QTest::newRow("two taps") << u"p r p r"_s << 2 << false;
    }
    void pressRules()
    {
        QFETCH(QString, steps);
        QFETCH(int, taps);
        QFETCH(bool, previewAfter);
        Tracker t;
        for (const QString &step : steps.split(u' ')) {
            // Moves are measured from the press point and do not add up: after a press at (10,
            // 10), "m18" moves to (28, 10).
            if (step == u"p")
                t.tracker.press({10, 10});
            else if (step.startsWith(u'm'))
                t.tracker.move({10 + step.mid(1).toDouble(), 10});
            else if (step == u"h")
                t.timer->elapse();
            else if (step == u"r")
                t.tracker.release();
            else if (step == u"c")
                t.tracker.cancel();
        }
        QCOMPARE(t.taps.size(), taps);
        QCOMPARE(t.tracker.previewVisible(), previewAfter);
        // Hover is never set in this test, so the overlay can only follow the preview.
        QCOMPARE(t.tracker.overlayVisible(), previewAfter);
    }

    void hoverIsIndependentOfPresses()
    {
        Tracker t;
        QSignalSpy changes(&t.tracker, &TilePressTracker::overlayChanged);
        t.tracker.setHovered(true);
        QVERIFY(t.tracker.overlayVisible());
        t.tracker.press({0, 0});
        t.timer->elapse();
        t.tracker.release();
        QVERIFY(t.tracker.overlayVisible());
        QCOMPARE(t.taps.size(), 0);
        t.tracker.setHovered(false);
        QVERIFY(!t.tracker.overlayVisible());
        // The count covers the whole sequence from hover on to hover off, so a signal added or
        // dropped at any step fails here, even if the visible state stays right.
        QCOMPARE(changes.size(), 4);
        QCOMPARE(t.starts, 1);
    }

    void badgesAreSortedDistinctKeys()
    {
        // The repeated "likes" must collapse to one entry. The result follows the ranks in
        // badgeTable_data(): 0 for watched, 2 for likes, 100 for the custom list.
        const QStringList keys {u"likes"_s, u"watched"_s, u"likes"_s, u"noir-classics"_s};
        QCOMPARE(LibraryEntryListBadges::sortEntryListKeysForThumb(keys),
                 (QStringList {u"watched"_s, u"likes"_s, u"noir-classics"_s}));
        // Custom lists share one place and fall back to code-unit order.
        QCOMPARE(LibraryEntryListBadges::sortEntryListKeysForThumb({u"b"_s, u"B"_s, u"watchlist"_s, u"a"_s}),
                 (QStringList {u"watchlist"_s, u"B"_s, u"a"_s, u"b"_s}));
        QCOMPARE(LibraryEntryListBadges::sortEntryListKeysForThumb({}), QStringList());
    }

    void badgeTable_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("rank");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("watched") << u"watched"_s << 0 << QColor(0x42, 0xA5, 0xF5) << u"visibility"_s
                                 << u"You have watched this"_s;
        QTest::newRow("reviewed") << u"reviewed"_s << 1 << QColor(0xFF, 0x98, 0x00) << u"rate_review"_s
                                  << u"You have reviewed this"_s;
        QTest::newRow("likes") << u"likes"_s << 2 << QColor(0xEF, 0x53, 0x50) << u"favorite"_s << u"You like this"_s;
        QTest::newRow("favorites") << u"favorites"_s << 3 << QColor(0xFF, 0xB3, 0x00) << u"star"_s
                                   << u"In your favorites"_s;
        QTest::newRow("watchlist") << u"watchlist"_s << 4 << QColor(0x66, 0xBB, 0x6A) << u"bookmark"_s
                                   << u"On your watchlist"_s;
        // Custom lists take the secondary colour handed in by the caller. Magenta differs from
        // every fixed colour in the table, so a mix-up would show.
        QTest::newRow("custom") << u"noir-classics"_s << 100 << QColor(Qt::magenta) << u"playlist_add_check"_s
                                << u"In one of your lists"_s;
        // Keys match case-sensitively: "Likes" gets rank 100, not the 2 of "likes".
        QTest::newRow("system key in capitals is custom")
            << u"Likes"_s << 100 << QColor(Qt::magenta) << u"playlist_add_check"_s << u"In one of your lists"_s;
    }
    void badgeTable()
    {
        QFETCH(QString, key);
        QFETCH(int, rank);
        QFETCH(QColor, color);
        QFETCH(QString, icon);
        QFETCH(QString, tooltip);
        // Must stay equal to the colour expected in the custom rows.
        const QColor secondary(Qt::magenta);
        QCOMPARE(LibraryEntryListBadges::entryListThumbBadgeRank(key), rank);
        QCOMPARE(LibraryEntryListBadges::entryListThumbColor(key, secondary), color);
        QCOMPARE(LibraryEntryListBadges::entryListThumbIcon(key), icon);
        QCOMPARE(LibraryEntryListBadges::entryListThumbTooltip(key), tooltip);
        // value(0) yields an invalid variant for an empty list, so a missing badge fails the
        // comparisons below instead of reading out of range.
        const QVariantMap badge = LibraryEntryListBadges::badges({key}, secondary).value(0).toMap();
        QCOMPARE(badge.value(u"color"_s).value<QColor>(), color);
        QCOMPARE(badge.value(u"tooltip"_s).toString(), tooltip);
    }

    void infoPanelLines_data()
    {
        QTest::addColumn<LibraryEntry>("entry");
        QTest::addColumn<bool>("showAporteInfo");
        QTest::addColumn<QStringList>("basic");
        QTest::addColumn<QStringList>("aporte");

        // The spaces around the type and director must be trimmed, and the stored rank "maestro"
        // must appear as "Master".
        LibraryEntry full;
        full.contentType = u" Película "_s;
        full.director = u" Agnès Varda "_s;
        full.aporteQuality = u"BDRip"_s;
        full.aporteResolution = u"1080p"_s;
        full.aporteFirstAudio = u"Castellano"_s;
        full.aporteHasSubtitles = false;
        full.aporteRank = u"maestro"_s;
        QTest::newRow("every line") << full << true << QStringList {u"movie:Película"_s, u"videocam:Agnès Varda"_s}
                                    << QStringList {u"hd:BDRip"_s, u"high_quality:1080p"_s, u"volume_up:Castellano"_s,
                                                    u"subtitles:No"_s, u"star:Master"_s};
        QTest::newRow("home cards leave the contribution out")
            << full << false << QStringList {u"movie:Película"_s, u"videocam:Agnès Varda"_s} << QStringList();

        LibraryEntry bare;
        bare.aporteQuality = u""_s;
        QTest::newRow("nothing to show") << bare << false << QStringList() << QStringList();
        LibraryEntry subtitled;
        subtitled.aporteHasSubtitles = true;
        QTest::newRow("subtitles known") << subtitled << true << QStringList() << QStringList {u"subtitles:Yes"_s};
        // The subtitle flag has three states: true gives "Yes", false gives "No", and left unset,
        // as here, it gives no line at all.
        QTest::newRow("subtitles unknown") << bare << true << QStringList() << QStringList();
    }
    void infoPanelLines()
    {
        QFETCH(LibraryEntry, entry);
        QFETCH(bool, showAporteInfo);
        QFETCH(QStringList, basic);
        QFETCH(QStringList, aporte);
        const QVariantMap lines = LibraryTileTexts::infoLines(entry, showAporteInfo);
        QCOMPARE(texts(lines.value(u"basic"_s).toList()), basic);
        QCOMPARE(texts(lines.value(u"aporte"_s).toList()), aporte);
        // constLast() needs a non-empty list, which the comparison above guarantees whenever basic
        // has entries. In those rows the last line is the director, the one allowed to wrap to two
        // lines.
        if (!basic.isEmpty())
            QCOMPARE(lines.value(u"basic"_s).toList().constLast().toMap().value(u"maxLines"_s).toInt(), 2);
    }

    void tileAndRowTexts()
    {
        // A blank second part must also drop the separator, leaving the bare title.
        QCOMPARE(LibraryTileTexts::titleText(u"Cléo"_s, u"  "_s), u"Cléo"_s);
        QCOMPARE(LibraryTileTexts::titleText(u"Cléo"_s, u" 1x03 "_s), u"Cléo · 1x03"_s);
        QCOMPARE(LibraryTileTexts::yearAndTypeLine(u"1962"_s, u" Película "_s), u"1962 · Película"_s);
        // Without a year the whole line is empty; the type is not shown alone.
        QCOMPARE(LibraryTileTexts::yearAndTypeLine(QString(), u"Película"_s), QString());
    }

    // Heights stay within 56 to 140, and an infinite offer ends at the upper bound. The width 62.4
    // is 0.78 of 80; the same share of 56 would be 43.68 and of 120 would be 93.6, where the rows
    // expect 44 and 86 instead.
    void listRowMeasures_data()
    {
        QTest::addColumn<qreal>("offered");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("posterWidth");
        QTest::newRow("list layout") << qreal(120) << qreal(120) << qreal(86);
        QTest::newRow("unbounded") << qreal(qInf()) << qreal(140) << qreal(86);
        QTest::newRow("short") << qreal(30) << qreal(56) << qreal(44);
        QTest::newRow("tall") << qreal(400) << qreal(140) << qreal(86);
        QTest::newRow("between") << qreal(80) << qreal(80) << qreal(62.4);
    }
    void listRowMeasures()
    {
        QFETCH(qreal, offered);
        QFETCH(qreal, height);
        QFETCH(qreal, posterWidth);
        QCOMPARE(LibraryTileTexts::listRowHeight(offered), height);
        // Uses the expected height from the table rather than the offered one, since the poster
        // width depends on the row's final height.
        QCOMPARE(LibraryTileTexts::listRowPosterWidth(height), posterWidth);
    }

    void rowPostersDecodeAtDeviceSize()
    {
        QCOMPARE(LibraryTileTexts::posterDecodeSize(86, 104, 2), QSizeF(172, 208));
        // 86.3 × 1.5 is 129.45 and becomes 129, while 0.2 × 1.5 is 0.3 and is raised to 1, so
        // neither side reaches zero.
        QCOMPARE(LibraryTileTexts::posterDecodeSize(86.3, 0.2, 1.5), QSizeF(129, 1));
        // 3000 × 2 is 6000 and is cut to 4096, while the height keeps its full 200: the sides are
        // limited separately, so the aspect ratio can change.
        QCOMPARE(LibraryTileTexts::posterDecodeSize(3000, 100, 2), QSizeF(4096, 200));
    }
};

REELMONDE_GUILESS_TEST_CASE(TestLibraryTileLogic)
#include "test_library_tile_logic.moc"
