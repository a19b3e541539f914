#include "doubles/site/sample_site_world.h"
#include "home_page_fixture.h"
#include "support/fail_on_warnings.h"
#include "support/test_case.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The whole window over the sample site, which also serves the posters and backdrops as the image service
// would: a member signs in on the sign-in page and walks from the home page to the library and to a film.
struct SampleSiteWindow
{
    HomePageFixture home;
    SampleSiteWorld world;

    bool start(int width, bool dark)
    {
        if (!home.site.listen() || !world.install(home.site))
            return false;
        AppConfig config = home.shell.state.config();
        config.imageOrigin = home.site.origin();
        config.thumbnailOrigin = home.site.origin();
        home.shell.state.setConfig(config);
        home.signedOut = true;
        return home.start(width, 860, dark)
            && reelmonde::test::waitFor([this] { return home.item(u"loginFieldInput"_s) != nullptr; });
    }

    void type(const QString &field, const QString &text) const
    {
        QQuickItem *input = home.item(field);
        QVERIFY2(input, qPrintable(field));
        QMetaObject::invokeMethod(input, "insert", Q_ARG(int, 0), Q_ARG(QString, text));
    }

    // The pictures shown under `root` that came in, and those that failed.
    static std::pair<int, int> pictures(QQuickItem *root)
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
                QQuickItem *root = home.item(name);
                if (!root)
                    return false;
                const auto [ready, failed] = pictures(root);
                return ready >= count && failed == 0;
            },
            10000);
    }

    void saveScreenshot(const QString &name) const { home.saveScreenshot(u"main-road-"_s + name); }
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
        w.home.click(w.home.item(u"signInButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(w.home.shell.router->location(), u"/home"_s, 10000);
        QVERIFY(w.home.settled());
        QVERIFY(w.picturesCameIn(u"homeFeed"_s, 4));
        // The welcome has gone.
        QTRY_VERIFY_WITH_TIMEOUT(!w.home.item(u"snackBar"_s), 10000);
        w.saveScreenshot(u"home-"_s + suffix);

        w.home.click(w.home.item(width > 800 ? u"desktopLibraryTrigger"_s : u"bottomBarItem_1"_s));
        QTRY_VERIFY(w.home.item(u"libraryTile"_s));
        // Every entry of the sample catalogue, each with its poster.
        QVERIFY(w.picturesCameIn(u"libraryGrid"_s, int(w.world.sample.entries.size())));
        w.saveScreenshot(u"library-"_s + suffix);

        w.home.click(w.home.item(u"libraryTile"_s));
        QTRY_COMPARE_WITH_TIMEOUT(w.home.shell.router->pages().size(), 2, 10000);
        QVERIFY(w.home.settled());
        QVERIFY(w.picturesCameIn(u"heroBackdrop"_s, 1));
        QVERIFY(w.picturesCameIn(u"heroPosterColumn"_s, 1));
        w.saveScreenshot(u"entry-"_s + suffix);
    }
};

REELMONDE_TEST_CASE(TestHomeSampleSite)
#include "test_home_sample_site.moc"
