/*
 * Checks the wheel's painting code on its own and the roulette page inside a real shell window
 * answered by a scripted site. The painting tests call the wheel item's static functions, or a
 * bare item, with no window at all. The page tests go through Window: open() brings up the shell,
 * openRoulette() navigates and waits, and the accessors look up the controller and items by object
 * name. A test that needs another site state sets it in the world before open(), or replaces the
 * status route before openRoulette(). Spins are not waited out: a click on the centre starts one,
 * then the test moves the animation's clock itself.
 */
#include "api/reelmonde_api.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_world.h"
#include "doubles/site_double.h"
#include "page/roulette/roulette_page_controller.h"
#include "page/roulette/roulette_wheel_item.h"
#include "shell/routing/home_page_table.h"
#include "support/sample_site_shell_window.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QJsonObject>
#include <QPainter>
#include <QQuickStyle>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

constexpr double pi = std::numbers::pi;

// Compares channel by channel with a tolerance of 3, because a grabbed pixel can differ slightly
// from the colour that was painted. For #00c853 (0, 200, 83) a shown (3, 197, 86) still passes,
// while a red of 4 fails. Alpha is not compared.
bool nearColour(QColor shown, QColor wanted)
{
    return std::abs(shown.red() - wanted.red()) <= 3 && std::abs(shown.green() - wanted.green()) <= 3
        && std::abs(shown.blue() - wanted.blue()) <= 3;
}

// Used for failure messages, so a mismatch prints the colour that was really on screen.
QString colourText(QColor colour)
{
    return colour.name(QColor::HexRgb);
}

} // namespace

// The roulette page in the real window, signed in to the sample site as "cinefilo": the painted wheel and
// its pointer, the wheel under a real mouse, and the page in each of its states in both themes.
class TestRoulettePage : public QObject
{
    Q_OBJECT

    struct Window : SampleSiteShellWindow
    {
        // Hides the base's open() to give the language a default; the work stays in the base.
        bool open(int width, int height, bool dark, const QString &language = u"en"_s)
        {
            return SampleSiteShellWindow::open(width, height, dark, language);
        }
        // Opens the page as the navigation does; waits for the stack to settle and, unless told not to, the
        // status to load.
        bool openRoulette(bool waitForStatus = true)
        {
            // Goes through the shell's own navigation, so the page is pushed on the stack just as
            // it is in the application.
            f.shell.navigation->openRoulette();
            if (!settled())
                return false;
            // The controller is looked up again at each poll, since it may not exist yet on the
            // first ones. Without the wait, true only means that the stack has settled; a test
            // whose status request hangs must pass false, or this would run into the 20 second
            // limit.
            return !waitForStatus || waitFor([this] { return controller() && !controller()->loading(); }, 20000);
        }
        RoulettePageController *controller() const
        {
            // Looked up from the top page on each call instead of being kept, so it follows the
            // page that is showing now. Null when there is no top page or it holds no such
            // controller.
            QQuickItem *page = f.topPage();
            return page ? page->findChild<RoulettePageController *>(u"rouletteController"_s) : nullptr;
        }
        // Null when the item is missing or is not a RouletteWheelItem, which the tests check
        // before they use it.
        RouletteWheelItem *wheel() const { return qobject_cast<RouletteWheelItem *>(f.item(u"rouletteWheel"_s)); }
        QImage grab() const { return f.shell.window()->grabWindow(); }
        // Waits until the result's disc has come in.
        bool resultShown() const
        {
            // Several discs can be found at once, so one whose parent has reached both full
            // opacity and full scale is enough. With no disc in the tree any_of is false and the
            // wait goes on.
            return waitFor([this] {
                const QList<QQuickItem *> discs = f.items(u"rouletteResultDisc"_s);
                return std::any_of(discs.cbegin(), discs.cend(), [](QQuickItem *disc) {
                    return disc->parentItem() && disc->parentItem()->opacity() == 1.0
                        && disc->parentItem()->scale() == 1.0;
                });
            });
        }
    };

private Q_SLOTS:
    // Qt Quick Controls takes its style before the first QML that imports it is loaded, so this is
    // set once, ahead of every test.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    // Runs before each test function and data row. The negative lookahead matches every warning
    // that lacks "OpenType support missing", so any other warning fails the test.
    void init() { QTest::failOnWarning(QRegularExpression(u"^(?!.*OpenType support missing).*"_s)); }

    void segmentColoursAndLabels_data()
    {
        QTest::addColumn<RouletteWheelSegment>("segment");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("label");
        using Segment = RouletteWheelSegment;
        QTest::newRow("retry") << Segment::retry() << u"#7e57c2"_s << u"AGAIN"_s;
        QTest::newRow("+10") << Segment::ofTickets(10) << u"#00c853"_s << u"+10"_s;
        QTest::newRow("+5") << Segment::ofTickets(5) << u"#43a047"_s << u"+5"_s;
        QTest::newRow("+2") << Segment::ofTickets(2) << u"#1e88e5"_s << u"+2"_s;
        QTest::newRow("+1") << Segment::ofTickets(1) << u"#0040a0"_s << u"+1"_s;
        QTest::newRow("-1") << Segment::ofTickets(-1) << u"#fdd835"_s << u"-1"_s;
        QTest::newRow("-2") << Segment::ofTickets(-2) << u"#ff8f00"_s << u"-2"_s;
        QTest::newRow("-3") << Segment::ofTickets(-3) << u"#e53935"_s << u"-3"_s;
        // Gains with no colour of their own share the green of +5 but keep their own number: 7 is
        // painted #43a047 and reads "+7".
        for (const int value : {3, 4, 7, 20})
            QTest::addRow("%d like +5", value)
                << Segment::ofTickets(value) << u"#43a047"_s << u"+"_s + QString::number(value);
        // Losses beyond -3 share its red. The minus sign comes from the number itself, so no
        // prefix is added here.
        for (const int value : {-4, -10})
            QTest::addRow("%d like -3", value) << Segment::ofTickets(value) << u"#e53935"_s << QString::number(value);
        // Zero takes the green of the gains but gets no plus sign.
        QTest::newRow("0") << Segment::ofTickets(0) << u"#43a047"_s << u"0"_s;
    }
    void segmentColoursAndLabels()
    {
        QFETCH(RouletteWheelSegment, segment);
        QFETCH(QString, colour);
        QFETCH(QString, label);
        // HexArgb includes the alpha, so this also proves that the colour is opaque: "#7e57c2"
        // loses its "#" and is expected as "#ff7e57c2".
        QCOMPARE(RouletteWheelItem::colorForSegment(segment).name(QColor::HexArgb), u"#ff"_s + colour.mid(1));
        QCOMPARE(RouletteWheelItem::labelForSegment(segment, u"AGAIN"_s), label);
    }

    void labelSize_data()
    {
        // The size follows the radius between a floor of 11 and a ceiling of 16 pixels. Radii 60
        // and 92 both give 11, 133 and 220 both give 16, and 110 lands between them at 13.
        QTest::addColumn<double>("radius");
        QTest::addColumn<int>("pixels");
        QTest::newRow("small wheel") << 60.0 << 11;
        QTest::newRow("radius 92") << 92.0 << 11;
        QTest::newRow("radius 110") << 110.0 << 13;
        QTest::newRow("radius 133") << 133.0 << 16;
        QTest::newRow("largest wheel") << 220.0 << 16;
    }
    void labelSize()
    {
        QFETCH(double, radius);
        QFETCH(int, pixels);
        QCOMPARE(RouletteWheelItem::labelFont(radius).pixelSize(), pixels);
    }

    // A larger system text size (a larger application font) leaves the painted wheel as it was.
    void labelsKeepTheirSizeWithALargerTextScale()
    {
        // Both calls use the same size, angle, segments, colour and label, so the application font
        // is the only thing that can make the images differ. The fill is needed because a new
        // QImage has undefined pixels.
        const auto paint = [] {
            QImage image(QSize(300, 300), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            RouletteWheelItem::paintWheel(&painter, QSizeF(300, 300), 0.3, RouletteWheelSegment::defaultWheel(),
                                          Qt::black, u"AGAIN"_s);
            return image;
        };
        const QImage before = paint();
        const QFont original = QGuiApplication::font();
        QFont larger = original;
        larger.setPointSizeF(original.pointSizeF() * 2);
        QGuiApplication::setFont(larger);
        const QImage after = paint();
        // Restored before the check: a failing QVERIFY returns at once and would leave the doubled
        // font to the tests that follow.
        QGuiApplication::setFont(original);
        QVERIFY(before == after);
    }

    void repaintsOnlyOnAChange()
    {
        RouletteWheelItem wheel;
        RouletteWheelSegments first;
        wheel.setSegments(&first);
        wheel.setWheelAngle(1.0);
        wheel.setRimColor(Qt::black);
        wheel.setRetryLabel(u"AGAIN"_s);
        // The baseline is taken after the first round of setters, so the test does not depend on
        // how many requests that round made.
        const int requests = wheel.repaintRequests();
        // The same list, angle, colour and label.
        wheel.setSegments(&first);
        wheel.setWheelAngle(1.0);
        wheel.setRimColor(Qt::black);
        wheel.setRetryLabel(u"AGAIN"_s);
        QCOMPARE(wheel.repaintRequests(), requests);
        // Another list with the same contents.
        RouletteWheelSegments second;
        wheel.setSegments(&second);
        // The setter compares the list object, not what it holds, so a second list with equal
        // contents still costs one repaint.
        QCOMPARE(wheel.repaintRequests(), requests + 1);
        wheel.setWheelAngle(1.5);
        wheel.setRimColor(Qt::white);
        wheel.setRetryLabel(u"OTRA"_s);
        // One request from the second list, plus one each for the new angle, rim colour and label.
        QCOMPARE(wheel.repaintRequests(), requests + 4);
    }

    // At rotation 0 the default wheel shows the segments' colours clockwise from the top, and the pointer
    // stands on the separator between +1 (on its left) and +10 (on its right).
    void defaultWheelAtRest_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void defaultWheelAtRest()
    {
        QFETCH(bool, dark);
        Window w;
        QVERIFY(w.open(1200, 800, dark));
        // A status that never arrives keeps the page loading, so the wheel shows its default
        // segments at rest. The route has to be in place before the page opens and asks for it.
        w.f.site.route("GET", SiteDouble::apiPath(u"/roulette/status"), ScriptedResponse::hang());
        QVERIFY(w.openRoulette(false));
        RouletteWheelItem *wheel = w.wheel();
        QVERIFY(wheel);
        QCOMPARE(wheel->wheelAngle(), 0.0);
        // Gives the window time to draw the page before it is grabbed.
        QTest::qWait(100);
        const QImage shot = w.grab();
        // Scene coordinates are used directly as pixel positions in the grabbed image, which holds
        // at a device pixel ratio of 1.
        const QPointF centre = wheel->mapToScene(QPointF(wheel->width() / 2, wheel->height() / 2));
        const double r = wheel->width() / 2;
        QCOMPARE(wheel->width(), 440.0);
        // In the wheel's own order, clockwise from the top. The same indexes are what pickSegment
        // returns in the later tests: 1 is -2, 3 is the retry and 5 is +5.
        const QStringList expected {u"#00c853"_s, u"#ff8f00"_s, u"#1e88e5"_s, u"#7e57c2"_s,
                                    u"#e53935"_s, u"#43a047"_s, u"#fdd835"_s, u"#0040a0"_s};
        const double sweep = 2 * pi / 8;
        for (int k = 0; k < 8; ++k) {
            // Angles grow clockwise because y points down, and -pi/2 moves the start from the
            // right to the top. Segment 0 has its middle at -67.5 degrees; with r = 220 its sample
            // lies about 46 right of and 112 above the centre. Segment 7 is its mirror image on
            // the left.
            const double mid = k * sweep - pi / 2 + sweep / 2;
            const QPoint at = (centre + QPointF(0.55 * r * std::cos(mid), 0.55 * r * std::sin(mid))).toPoint();
            const QColor shown = shot.pixelColor(at);
            QVERIFY2(nearColour(shown, QColor(expected.at(k))),
                     qPrintable(u"segment "_s + QString::number(k) + u": "_s + colourText(shown)));
        }
        QQuickItem *arrow = w.f.item(u"roulettePointerArrow"_s);
        QVERIFY(arrow);
        // The tip is taken as the middle of the arrow item's bottom edge.
        const QPointF tip = arrow->mapToScene(QPointF(arrow->width() / 2, arrow->height()));
        // Laid out on whole pixels.
        QVERIFY(std::abs(tip.x() - centre.x()) <= 1);
        // With r = 220 the tip has to lie inside the wheel, between 220 and 132 above its centre.
        QVERIFY(tip.y() > centre.y() - r && tip.y() < centre.y() - 0.6 * r);
        // Four pixels to each side of the vertical line, at the height just checked to be below
        // the tip, so the arrow does not cover the sampled pixels.
        const QColor left = shot.pixelColor(QPointF(centre.x() - 4, centre.y() - 0.6 * r).toPoint());
        const QColor right = shot.pixelColor(QPointF(centre.x() + 4, centre.y() - 0.6 * r).toPoint());
        QVERIFY2(nearColour(left, QColor(u"#0040a0"_s)), qPrintable(colourText(left)));
        QVERIFY2(nearColour(right, QColor(u"#00c853"_s)), qPrintable(colourText(right)));
        // Loading: the chip's spinner, the daily line of an open day, an inert centre.
        QVERIFY(w.f.item(u"ticketBalanceSpinner"_s));
        QCOMPARE(w.f.item(u"rouletteDailyLine"_s)->property("text").toString(), S::current()->rouletteDailyHint());
        QVERIFY(!w.f.item(u"rouletteCenterTap"_s)->property("enabled").toBool());
        // Pushed on another page: the back control.
        QVERIFY(w.f.item(u"appBarBack"_s));
    }

    // A drag on the wheel turns it and never scrolls the page, which scrolls otherwise.
    void dragTurnsTheWheelNotThePage()
    {
        Window w;
        // The low window makes the content taller than the view; the check on contentHeight below
        // proves that the page could scroll at all, without which an unmoved contentY would mean
        // nothing.
        QVERIFY(w.open(700, 460, false));
        QVERIFY(w.openRoulette());
        RoulettePageController *roulette = w.controller();
        RouletteWheelItem *wheel = w.wheel();
        QQuickItem *scroller = w.f.item(u"rouletteScroll"_s);
        QVERIFY(roulette && wheel && scroller);
        QVERIFY(scroller->property("contentHeight").toReal() > scroller->height());
        QQuickWindow *window = w.f.shell.window();
        const QPointF centre = wheel->mapToScene(QPointF(wheel->width() / 2, wheel->height() / 2));
        const double r = wheel->width() / 2;
        // A point on a circle at 0.8 of the radius; angle 0 is to the right of the centre and
        // larger angles go clockwise.
        const auto at = [&](double angle) {
            return (centre + QPointF(0.8 * r * std::cos(angle), 0.8 * r * std::sin(angle))).toPoint();
        };
        QTest::mousePress(window, Qt::LeftButton, {}, at(0));
        QVERIFY(roulette->motion()->wheelPointerActive());
        // Scrolling must be off from the press on, before the first move, so that the flickable
        // cannot take the drag over.
        QVERIFY(!scroller->property("interactive").toBool());
        // Eight steps of 0.1 radian, 60 ms apart, follow the rim to 0.8.
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(window, at(0.1 * i), 60);
        // The wheel should have turned by about the 0.8 the pointer travelled; the range leaves
        // 0.2 either way.
        QVERIFY(roulette->wheelAngle() > 0.6 && roulette->wheelAngle() < 1.0);
        QCOMPARE(wheel->wheelAngle(), roulette->wheelAngle());
        QCOMPARE(scroller->property("contentY").toReal(), 0.0);
        // Released where the last move ended. Scrolling comes back, and this slow drag does not
        // start a spin.
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(0.8), 60);
        QVERIFY(!roulette->motion()->wheelPointerActive());
        QVERIFY(scroller->property("interactive").toBool());
        QVERIFY(!roulette->spinning());
    }

    // Once the day's spin is spent (at load, or by the spin just made) the wheel, its pointer and the
    // instruction read dimmed, not only the centre's label; a result disc over the wheel stays clear.
    void spentWheelReadsSpent_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("spent");
        QTest::newRow("open") << u"open"_s << false;
        QTest::newRow("spun earlier today") << u"closed"_s << true;
        QTest::newRow("spun just now") << u"spun"_s << true;
    }
    void spentWheelReadsSpent()
    {
        QFETCH(QString, mode);
        QFETCH(bool, spent);
        Window w;
        // Segment 5 is +5, so the "spun" row ends on a result that uses up the day; a retry would
        // leave it open.
        w.world.community.pickSegment = [](int) { return 5; };
        // The date comes from the sample site's own clock, which need not be the machine's. It is
        // set before the window opens so that the loaded status already counts today's spin.
        if (mode == u"closed")
            w.world.community.lastSpinDay.insert(1, w.world.community.now().date());
        QVERIFY(w.open(500, 800, false));
        QVERIFY(w.openRoulette());
        RoulettePageController *roulette = w.controller();
        QVERIFY(roulette);
        if (mode == u"spun") {
            w.f.click(w.f.item(u"rouletteCenterTap"_s));
            // The turn does not begin in the click itself, so its start is awaited before the
            // animation is moved.
            QVERIFY(waitFor([roulette] { return roulette->spinDriver()->state() == QAbstractAnimation::Running; }));
            // Jumping to the end finishes the turn at once instead of letting the test sit through
            // it.
            roulette->spinDriver()->setCurrentTime(roulette->spinDriver()->duration());
            QVERIFY(w.resultShown());
            QVERIFY(!roulette->canSpin());
        }
        // The look the items end up with, through every item above them.
        const auto shownOpacity = [](QQuickItem *item) {
            // An item's own opacity says nothing about a dimmed ancestor. An item at 1.0 inside a
            // parent at 0.4 is seen at 0.4, which is the value this product gives.
            qreal opacity = 1;
            for (; item; item = item->parentItem())
                opacity *= item->opacity();
            return opacity;
        };
        const auto settledOpacity = [&shownOpacity](QQuickItem *item, bool dimmed) {
            // Polled because the dimming may still be under way. Dimmed means 0.5 or less and
            // clear means exactly 1.0; a missing item satisfies neither, so the wait runs out and
            // the check fails.
            return waitFor([&] { return item && (dimmed ? shownOpacity(item) <= 0.5 : shownOpacity(item) == 1.0); });
        };
        for (const QString &name : {u"rouletteWheel"_s, u"roulettePointer"_s, u"rouletteInstruction"_s})
            QVERIFY2(settledOpacity(w.f.item(name), spent), qPrintable(name));
        if (mode == u"spun") {
            const QList<QQuickItem *> discs = w.f.items(u"rouletteResultDisc"_s);
            // A product of exactly 1.0 also shows that the disc does not sit under any of the
            // dimmed items.
            QVERIFY(std::any_of(discs.cbegin(), discs.cend(),
                                [&shownOpacity](QQuickItem *disc) { return shownOpacity(disc) == 1.0; }));
        }
    }

    // Loading, open, mid-turn, the three result discs and the closed wheel, in both themes and two widths,
    // and once right to left.
    void screens_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("language");
        for (const QString &mode :
             {u"loading"_s, u"open"_s, u"turning"_s, u"win"_s, u"lose"_s, u"retry"_s, u"closed"_s}) {
            // Seven modes in two themes and two widths make 28 rows, to which the two Arabic ones
            // are added.
            for (const bool dark : {false, true}) {
                for (const int width : {500, 1200})
                    QTest::addRow("%s-%s-%d", qPrintable(mode), dark ? "dark" : "light", width)
                        << mode << dark << width << u"en"_s;
            }
        }
        QTest::newRow("open-ar-rtl-1200") << u"open"_s << false << 1200 << u"ar"_s;
        QTest::newRow("win-ar-rtl-1200") << u"win"_s << false << 1200 << u"ar"_s;
    }
    void screens()
    {
        QFETCH(QString, mode);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, language);
        Window w;
        // The keys double as the list of modes that spin: picks.contains(mode) below decides
        // whether the centre is clicked. The values are segment indexes, so "lose" lands on -2.
        static const QHash<QString, int> picks {{u"win"_s, 5}, {u"lose"_s, 1}, {u"retry"_s, 3}, {u"turning"_s, 5}};
        const int pick = picks.value(mode, 0);
        w.world.community.pickSegment = [pick](int) { return pick; };
        if (mode == u"closed")
            w.world.community.lastSpinDay.insert(1, w.world.community.now().date());
        QVERIFY(w.open(width, 800, dark, language));
        // Set only now because the shell has to open first, and before the page opens, which sends
        // the request.
        if (mode == u"loading")
            w.f.site.route("GET", SiteDouble::apiPath(u"/roulette/status"), ScriptedResponse::hang());
        QVERIFY(w.openRoulette(mode != u"loading"));
        RoulettePageController *roulette = w.controller();
        QVERIFY(roulette);
        QQuickItem *daily = w.f.item(u"rouletteDailyLine"_s);
        QVERIFY(daily);
        if (mode == u"closed") {
            QCOMPARE(daily->property("text").toString(), S::current()->rouletteAlreadySpunToday());
            QVERIFY(!w.f.item(u"rouletteCenterTap"_s)->property("enabled").toBool());
        } else if (mode != u"loading") {
            // The starting balance from which the results below are counted.
            QCOMPARE(w.f.item(u"ticketBalanceNumber"_s)->property("text").toString(), u"640"_s);
            QVERIFY(w.f.item(u"rouletteCenterTap"_s)->property("enabled").toBool());
        }
        if (picks.contains(mode)) {
            w.f.click(w.f.item(u"rouletteCenterTap"_s));
            QVERIFY(waitFor([roulette] { return roulette->spinDriver()->state() == QAbstractAnimation::Running; }));
            QVariantAnimation *driver = roulette->spinDriver();
            if (mode == u"turning") {
                // Moved on while it runs (only a running turn moves the wheel), then held there.
                driver->setCurrentTime(driver->duration() * 3 / 10);
                driver->pause();
                // The centre's text fades over to "...", so the picture waits for the new label at
                // full opacity.
                QVERIFY(waitFor([&w] {
                    QQuickItem *label = w.f.item(u"rouletteCenterLabel"_s);
                    return label && label->property("text").toString() == u"..." && label->opacity() == 1.0;
                }));
            } else {
                driver->setCurrentTime(driver->duration());
                QVERIFY(w.resultShown());
                const QString amount = mode == u"win" ? u"+5"_s : u"-2"_s;
                if (mode != u"retry") {
                    const QList<QQuickItem *> amounts = w.f.items(u"rouletteResultAmount"_s);
                    QVERIFY(std::any_of(amounts.cbegin(), amounts.cend(), [&amount](QQuickItem *item) {
                        return item->property("text").toString() == amount;
                    }));
                    // The new balance reaches the chip after the disc: 640 + 5 = 645 for the win,
                    // 640 - 2 = 638 for the loss.
                    QTRY_COMPARE(w.f.item(u"ticketBalanceNumber"_s)->property("text").toString(),
                                 mode == u"win" ? u"645"_s : u"638"_s);
                    QCOMPARE(daily->property("text").toString(), S::current()->rouletteAlreadySpunToday());
                } else {
                    QVERIFY(w.f.item(u"rouletteResultRetryText"_s));
                    // A retry does not use up the day, so the line still shows the hint of an open
                    // day.
                    QCOMPARE(daily->property("text").toString(), S::current()->rouletteDailyHint());
                }
            }
        }
        // The chip's number has slid into place.
        QTest::qWait(450);
        // The row's tag names the picture, as in "roulette-win-dark-500", so tags must stay
        // unique.
        w.f.saveScreenshot(u"roulette-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }
};

REELMONDE_TEST_CASE(TestRoulettePage)
#include "test_roulette_page.moc"
