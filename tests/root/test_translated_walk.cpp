// The signed-in pages a member reads every day, in a real window, in the languages whose scripts stand furthest
// from Latin: Arabic (the whole window mirrored), Hindi, Japanese and Chinese. On home, the library, an entry page
// with its reviews, a profile and the ticket manager no two texts cover each other, no letter falls back to a
// box, no box cuts a text, every arrow points along the reading direction, a label and its value share a
// baseline, and a value from the site reads in its own order whatever the window's direction. Every view is
// saved as a picture for review.
#include "root/screen_reading.h"
#include "shell/routing/app_navigation.h"
#include "support/sample_site_shell_window.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/test_deadline.h"
#include "support/test_output.h"

#include <QQuickStyle>

using namespace Qt::StringLiterals;

namespace {

// The visible items under `item` named `name`, in tree order.
void collectNamed(QQuickItem *item, const QString &name, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible())
        return;
    if (item->objectName() == name)
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectNamed(child, name, out);
}

// The visible kit icons under `item`.
void collectIcons(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible() || item->opacity() <= 0.01)
        return;
    if (item->property("directional").isValid() && !item->property("name").toString().isEmpty())
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectIcons(child, out);
}

// Where a directional icon's picture points as drawn: the pictures of the set point left for back, previous and
// first, right for the others; a mirrored picture points the other way.
bool pointsLeft(const QQuickItem *icon)
{
    static const QStringList leftPictures {u"nav_back"_s, u"chevron_left"_s, u"first_page"_s};
    return leftPictures.contains(icon->property("name").toString()) != icon->property("mirror").toBool();
}

} // namespace

class TestTranslatedWalk : public QObject
{
    Q_OBJECT

private:
    struct Walk : SampleSiteShellWindow
    {
        bool rightToLeft = false;
        QString tag;

        QQuickWindow *window() const { return f.shell.window(); }

        QQuickItem *named(const QString &name) const
        {
            QList<QQuickItem *> found;
            collectNamed(window()->contentItem(), name, found);
            return found.value(0);
        }

        // Waits until `name` shows and the window's texts hold still for a moment (counts and pictures arrive a
        // little after the first layout).
        [[nodiscard]] bool shows(const QString &name)
        {
            if (!settled() || !waitFor([this, name] { return named(name) != nullptr; }, 20000)) {
                qWarning("%s never showed", qPrintable(name));
                return false;
            }
            // Away from every control once the page stands in place, so that no hover state (a tile's info
            // panel) shows: a tile that came under the pointer while the page was laid out is left. Two moves, since
            // a move to where the pointer already is is not delivered.
            QTest::mouseMove(window(), QPoint(window()->width() - 2, window()->height() - 12));
            QTest::mouseMove(window(), QPoint(window()->width() - 2, window()->height() - 2));
            QStringList before;
            return waitFor(
                [this, &before] {
                    letTimePass(250);
                    QStringList now;
                    for (const ShownText &text : shownTexts(window()))
                        now.append(text.text);
                    const bool still = now == before;
                    before = now;
                    return still;
                },
                20000);
        }

        // Reads the whole window as a member would and saves its picture as `page`.
        void look(const QString &page) const
        {
            QVERIFY(
                window()->grabWindow().save(testOutputDir(u"screenshots"_s) + u'/' + tag + u'-' + page + u".png"_s));
            const QList<ShownText> texts = shownTexts(window());
            QVERIFY(!texts.isEmpty());
            const QStringList overlaps = overlappingTexts(texts);
            QVERIFY2(overlaps.isEmpty(), qPrintable(page + u": "_s + overlaps.join(u"; "_s)));
            const QStringList uneven = unevenBaselines(texts);
            QVERIFY2(uneven.isEmpty(), qPrintable(page + u": "_s + uneven.join(u"; "_s)));
            for (const ShownText &text : texts) {
                const QString missing
                    = LaidOutText(text.text, text.item->property("font").value<QFont>()).missingLetters();
                QVERIFY2(missing.isEmpty(),
                         qPrintable(page + u": no font draws \""_s + missing + u"\" of "_s + text.text));
                QVERIFY2(!text.cut, qPrintable(page + u": cut by its box: "_s + text.text));
                // A text without right-to-left letters (a Latin title, a name, a number) reads as it is written.
                if (!text.text.contains(QRegularExpression(u"[\\p{Arabic}\\p{Hebrew}]"_s))) {
                    QString written = text.text;
                    written.remove(QRegularExpression(u"[\\x{2066}-\\x{2069}\\x{200E}\\x{200F}]"_s));
                    QCOMPARE(readLeftToRight(text), written);
                }
            }
            checkArrows(page);
        }

        // Every directional icon turns round with the window, and a pair of previous and next buttons stands in
        // the reading order with their arrows pointing away from each other.
        void checkArrows(const QString &page) const
        {
            QList<QQuickItem *> icons;
            collectIcons(window()->contentItem(), icons);
            for (const QQuickItem *icon : std::as_const(icons)) {
                if (icon->property("directional").toBool())
                    QVERIFY2(icon->property("mirror").toBool() == rightToLeft,
                             qPrintable(page + u": "_s + icon->property("name").toString() + u" is not mirrored"_s));
                else
                    QVERIFY2(!icon->property("mirror").toBool(),
                             qPrintable(page + u": "_s + icon->property("name").toString() + u" is mirrored"_s));
            }
            const QList<std::pair<QString, QString>> pairs {{u"libraryEntryPrev"_s, u"libraryEntryNext"_s},
                                                            {u"reviewsPrevPage"_s, u"reviewsNextPage"_s},
                                                            {u"reviewsFirstPage"_s, u"reviewsLastPage"_s}};
            for (const auto &[previousName, nextName] : pairs) {
                QQuickItem *previous = named(previousName);
                QQuickItem *next = named(nextName);
                if (!previous || !next)
                    continue;
                QList<QQuickItem *> previousIcon;
                QList<QQuickItem *> nextIcon;
                collectIcons(previous, previousIcon);
                collectIcons(next, nextIcon);
                QCOMPARE(previousIcon.size(), 1);
                QCOMPARE(nextIcon.size(), 1);
                const bool previousOnTheRight = previous->mapToScene({}).x() > next->mapToScene({}).x();
                QVERIFY2(previousOnTheRight == rightToLeft, qPrintable(page + u": "_s + previousName));
                QVERIFY2(pointsLeft(previousIcon.constFirst()) != rightToLeft,
                         qPrintable(page + u": "_s + previousName));
                QVERIFY2(pointsLeft(nextIcon.constFirst()) == rightToLeft, qPrintable(page + u": "_s + nextName));
            }
        }

        // The entry's facts: each value reads in its own order beside its label, on the label's baseline, and the
        // synopsis keeps its full stop at its end.
        void checkEntryFacts() const
        {
            QQuickItem *category = named(u"metadataRow_category"_s);
            QVERIFY(category);
            QList<ShownText> categoryValues = laidOutTextsIn(category);
            categoryValues.removeIf([](const ShownText &text) { return text.item->objectName() == u"metadataLabel"; });
            QCOMPARE(readRowLeftToRight(categoryValues), u"Película(Clásico)"_s);
            for (const QString &kind : {u"category"_s, u"genres"_s, u"year"_s, u"duration"_s, u"studios"_s}) {
                QQuickItem *row = named(u"metadataRow_"_s + kind);
                QVERIFY2(row, qPrintable(kind));
                QList<QQuickItem *> labels;
                collectNamed(row, u"metadataLabel"_s, labels);
                QList<QQuickItem *> values;
                collectNamed(row, u"metadataText"_s, values);
                collectNamed(row, u"metadataValue_0"_s, values);
                QCOMPARE(labels.size(), 1);
                QCOMPARE(values.size(), 1);
                QVERIFY2(std::abs(baselineOf(labels.constFirst()) - baselineOf(values.constFirst())) < 1,
                         qPrintable(kind + u": "_s + QString::number(baselineOf(labels.constFirst())) + u" and "_s
                                    + QString::number(baselineOf(values.constFirst()))));
                // The value stands beside its label, on the window's reading side.
                const qreal labelX = labels.constFirst()->mapToScene({}).x();
                const qreal valueX = values.constFirst()->mapToScene({}).x();
                QVERIFY2((valueX < labelX) == rightToLeft, qPrintable(kind));
            }
            QQuickItem *synopsis = named(u"heroSynopsis"_s);
            QVERIFY(synopsis);
            QVERIFY2(readLeftToRight(laidOutTextsIn(synopsis).value(0))
                         .contains(u"a silent house still marked by the war."_s),
                     qPrintable(plainTextOf(synopsis)));
            QQuickItem *headline = named(u"titlesHeadline"_s);
            QVERIFY(headline);
            QCOMPARE(headline->property("effectiveHorizontalAlignment").toInt(),
                     int(rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        }
    };

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void walk_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // One language when CTest runs the walk for it (one test per language), else all four.
        const QString only = qEnvironmentVariable("REELMONDE_WALK_LANGUAGE");
        const QStringList languages
            = only.isEmpty() ? QStringList {u"ar"_s, u"hi"_s, u"ja"_s, u"zh"_s} : QStringList {only};
        for (const QString &language : languages) {
            for (const int width : {500, 1200}) {
                for (const bool dark : {false, true})
                    QTest::addRow("%s-%d-%s", qPrintable(language), width, dark ? "dark" : "light")
                        << language << width << dark;
            }
        }
    }

    void walk()
    {
        QFETCH(QString, language);
        QFETCH(int, width);
        QFETCH(bool, dark);
        Walk walk;
        walk.rightToLeft = language == u"ar";
        walk.tag = QString::fromLatin1(QTest::currentDataTag());
        // The sample site as the run script fills it, and a thread of three pages on the entry.
        walk.world.catalogue.addSampleActivity();
        walk.world.profileActivity.addSampleActivity();
        walk.world.watchStats.addSampleFacts();
        walk.world.catalogue.addLongReviewThread(101);
        QVERIFY(walk.open(width, 860, dark, language));
        QCOMPARE(walk.f.shell.language->rightToLeft(), walk.rightToLeft);

        awaitTask(walk.f.shell.router->goTo(u"/home"_s));
        QVERIFY(walk.shows(u"homePage"_s));
        walk.look(u"home"_s);
        if (QTest::currentTestFailed())
            return;

        awaitTask(walk.f.shell.router->goTo(u"/library"_s));
        QVERIFY(walk.shows(u"tileTitle"_s));
        walk.look(u"library"_s);
        if (QTest::currentTestFailed())
            return;

        walk.f.shell.router->pushLocation(u"/library/101"_s);
        QVERIFY(walk.shows(u"metadataRow_category"_s));
        walk.look(u"entry"_s);
        if (QTest::currentTestFailed())
            return;
        walk.checkEntryFacts();
        if (QTest::currentTestFailed())
            return;

        QVERIFY(QMetaObject::invokeMethod(walk.named(u"libraryEntrySheet"_s), "scrollToEntryReviews"));
        QVERIFY(walk.shows(u"reviewsOthersHeader"_s));
        walk.look(u"reviews"_s);
        if (QTest::currentTestFailed())
            return;
        // The other scope (every language) holds the thread's pages.
        walk.f.click(walk.named(u"reviewsLanguageToggle"_s));
        QVERIFY(walk.shows(u"reviewsPageBar"_s));
        QVERIFY(QMetaObject::invokeMethod(walk.named(u"libraryEntrySheet"_s), "scrollToEntryReviews"));
        letTimePass(600);
        QVERIFY(walk.shows(u"reviewsPageBar"_s));
        walk.look(u"reviews-all"_s);
        if (QTest::currentTestFailed())
            return;

        walk.f.shell.router->pushLocation(u"/user/moviegoer"_s);
        QVERIFY(walk.shows(u"profileDisplayName"_s));
        walk.look(u"profile"_s);
        if (QTest::currentTestFailed())
            return;

        walk.f.shell.navigation->openTicketManager();
        QVERIFY(walk.shows(u"ticketManageTabBar"_s));
        walk.look(u"tickets"_s);
        if (QTest::currentTestFailed())
            return;
    }
};

REELMONDE_TEST_CASE(TestTranslatedWalk)
#include "test_translated_walk.moc"
