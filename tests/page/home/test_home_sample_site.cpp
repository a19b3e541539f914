#include "doubles/fail_on_warnings.h"
#include "doubles/sample_site_world.h"
#include "doubles/site_double.h"
#include "doubles/test_case.h"
#include "doubles/test_deadline.h"
#include "doubles/test_output.h"
#include "root/shell_fixture.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The whole window over the sample site, which also serves the posters and backdrops as the image service
// would: a member signs in on the sign-in page and walks from the home page to the library and to a film.
struct SampleSiteWindow
{
    ShellFixture shell;
    SiteDouble site;
    SampleSiteWorld world;

    bool start(int width, bool dark)
    {
        if (!site.listen() || !world.install(site))
            return false;
        AppConfig config = shell.state.config();
        config.siteOrigin = site.origin();
        config.imageOrigin = site.origin();
        config.thumbnailOrigin = site.origin();
        shell.state.setConfig(config);
        UserPreferencesShellPreferences(shell.dataDir.path()).setThemeDark(dark);
        shell.boot.fetchStatus = []() -> QCoro::Task<std::optional<SiteStatus>> {
            co_await QCoro::sleepFor(std::chrono::hours(1));
            co_return std::nullopt;
        };
        if (!shell.load())
            return false;
        shell.window()->resize(width, 860);
        QCursor::setPos(shell.window()->screen()->geometry().bottomRight());
        shell.router->go(u"/login"_s);
        return reelmonde::test::waitFor([this] { return item(u"loginFieldInput"_s) != nullptr; })
            && QTest::qWaitForWindowExposed(shell.window(), reelmonde::test::scaledMs(5000));
    }

    void type(const QString &field, const QString &text) const
    {
        QQuickItem *input = item(field);
        QVERIFY2(input, qPrintable(field));
        QMetaObject::invokeMethod(input, "insert", Q_ARG(int, 0), Q_ARG(QString, text));
    }

    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(shell.window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // The first shown item of that name, popups included.
    QQuickItem *item(const QString &name) const
    {
        QList<QQuickItem *> pending {shell.window()->contentItem()};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (!next->isVisible())
                continue;
            if (next->objectName() == name)
                return next;
            pending.append(next->childItems());
        }
        return nullptr;
    }

    // The pictures shown under `root` that came in, and those that failed.
    std::pair<int, int> pictures(QQuickItem *root) const
    {
        int ready = 0;
        int failed = 0;
        QList<QQuickItem *> pending {root};
        while (!pending.isEmpty()) {
            QQuickItem *next = pending.takeFirst();
            if (!next->isVisible())
                continue;
            if (QByteArray(next->metaObject()->className()).startsWith("NetworkImage")) {
                ready += next->property("ready").toBool() ? 1 : 0;
                failed += next->property("failed").toBool() ? 1 : 0;
            }
            pending.append(next->childItems());
        }
        return {ready, failed};
    }

    // Waits until at least `count` pictures under the item of that name came in, and none failed.
    bool picturesCameIn(const QString &name, int count) const
    {
        return reelmonde::test::waitFor(
            [&] {
                QQuickItem *root = item(name);
                if (!root)
                    return false;
                const auto [ready, failed] = pictures(root);
                return ready >= count && failed == 0;
            },
            10000);
    }

    bool settled() const
    {
        auto *stack = shell.find<QQuickItem>("routerStack");
        return stack && reelmonde::test::waitFor([stack] { return !stack->property("busy").toBool(); });
    }

    void saveScreenshot(const QString &name) const
    {
        QTest::mouseMove(shell.window(), QPoint(shell.window()->width() - 2, shell.window()->height() - 2));
        reelmonde::test::letTimePass(400);
        QVERIFY(
            shell.window()->grabWindow().save(testOutputDir(u"screenshots"_s) + u"/main-road-"_s + name + u".png"_s));
    }
};

} // namespace

// The road a newcomer takes against the sample site, in both themes at 500 and 1200 px: sign in, the home
// page's rows, the Library section, an entry; each shows the entries' posters (and the entry its backdrop).
class TestHomeSampleSite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { failOnUnexpectedWarnings(); }

    void postersAllTheWayToAFilm_data() { addWidthThemeRows(); }
    void postersAllTheWayToAFilm()
    {
        QFETCH(int, width);
        QFETCH(bool, dark);
        const QString suffix = u"%1-%2"_s.arg(width).arg(dark ? u"dark"_s : u"light"_s);
        SampleSiteWindow w;
        QVERIFY(w.start(width, dark));
        w.type(u"loginFieldInput"_s, u"cinefilo"_s);
        w.type(u"passwordFieldInput"_s, SampleSite::samplePassword.toString());
        w.click(w.item(u"signInButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(w.shell.router->location(), u"/home"_s, 10000);
        QVERIFY(w.settled());
        QVERIFY(w.picturesCameIn(u"homeFeed"_s, 4));
        // The welcome has gone.
        QTRY_VERIFY_WITH_TIMEOUT(!w.item(u"snackBar"_s), 10000);
        w.saveScreenshot(u"home-"_s + suffix);

        w.click(w.item(width > 800 ? u"desktopLibraryTrigger"_s : u"bottomBarItem_1"_s));
        QTRY_VERIFY(w.item(u"libraryTile"_s));
        // Every entry of the sample catalogue, each with its poster.
        QVERIFY(w.picturesCameIn(u"libraryGrid"_s, int(w.world.sample.entries.size())));
        w.saveScreenshot(u"library-"_s + suffix);

        w.click(w.item(u"libraryTile"_s));
        QTRY_COMPARE_WITH_TIMEOUT(w.shell.router->pages().size(), 2, 10000);
        QVERIFY(w.settled());
        QVERIFY(w.picturesCameIn(u"heroBackdrop"_s, 1));
        QVERIFY(w.picturesCameIn(u"heroPosterColumn"_s, 1));
        w.saveScreenshot(u"entry-"_s + suffix);
    }
};

REELMONDE_TEST_CASE(TestHomeSampleSite)
#include "test_home_sample_site.moc"
