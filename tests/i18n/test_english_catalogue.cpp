/*
 * Compares the texts the generated accessor S returns with the English JSON read straight from
 * disk, so a difference between the two sources shows up as a failure. englishData() supplies the
 * JSON side; holdsEveryKeyOnce() checks only that side, and fixedTextsEqualTheirData() walks it
 * key by key against S. Messages with arguments are covered by the example table in
 * spotChecks_data(). S::current() is shared by the slots, and Qt Test runs slots in declaration
 * order, so the slot that expects the state before any load has to stay ahead of those that call
 * S::load().
 */
#include "generated/s.h"
#include "support/test_case.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QtTest>

using namespace Qt::StringLiterals;

// The English data as committed, read apart from the compiled resource the accessor answers from.
static QJsonObject englishData()
{
    // The macro has to expand to a string literal, since QStringLiteral pastes a u prefix onto it
    // at compile time.
    QFile file(QStringLiteral(REELMONDE_INTL_DIR) + u"/en.json"_s);
    // A file that cannot be opened gives an empty object, as does malformed JSON below. The
    // callers notice through their totals: 0 entries cannot match 1240 or 1161.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class TestEnglishCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test drops the warning patterns when a test function ends, so they are set again here,
    // before every slot and data row. Any warning logged while a slot runs then fails it.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void answersBeforeAnyLoad()
    {
        // Without a load the accessor must already answer in English, templates included, under
        // the locale name en_US.
        QCOMPARE(S::current()->appName(), u"Reelmonde"_s);
        QCOMPARE(S::current()->localeName(), u"en_US"_s);
        QCOMPARE(S::current()->ticketsRankTicketsCount(250), u"250 tickets"_s);
    }

    // The 1,240 keys of the catalogue as given, and apart from them the client's own texts.
    void holdsEveryKeyOnce()
    {
        const QJsonObject data = englishData();
        int fixed = 0;
        int templates = 0;
        // Keys marked "own" are gathered here and left out of the fixed, template and taxonomy
        // counts.
        QStringList own;
        QHash<QString, int> taxonomy;
        for (auto it = data.begin(); it != data.end(); ++it) {
            const QJsonObject entry = it.value().toObject();
            const QString source = entry.value(u"src").toString();
            if (source == u"own") {
                own.append(it.key());
                continue;
            }
            // A third value of "src" stops the test here, so an entry cannot slip past both
            // groups.
            QCOMPARE(source, u"spec"_s);
            // "t" marks a fixed text and "p" a message built from pieces. Both are counted
            // independently, and the totals below tie them together: 1159 + 81 = 1240.
            fixed += entry.contains(u"t") ? 1 : 0;
            templates += entry.contains(u"p") ? 1 : 0;
            for (const QString &group : {u"Cat"_s, u"Genre"_s, u"Style"_s, u"Sub"_s}) {
                // None of the four group names is a prefix of another, so a key adds to one group
                // at most.
                if (it.key().startsWith(u"libraryTaxonomy"_s + group))
                    ++taxonomy[group];
            }
        }
        QCOMPARE(fixed + templates, 1240);
        QCOMPARE(fixed, 1159);
        QCOMPARE(templates, 81);
        // With the four own keys listed below this makes 1244 entries in the file. Adding a key
        // means adjusting these totals or the own list.
        QCOMPARE(data.size(), 1240 + own.size());
        // QJsonObject iterates in sorted key order, so this list has to be alphabetical whatever
        // the order in the file.
        QCOMPARE(own,
                 (QStringList {u"letterboxdErrFileTooLarge"_s, u"letterboxdErrTimeout"_s,
                               u"ticketCheckoutUnavailable"_s, u"ticketTransferConfirmBody"_s}));
        QCOMPARE(taxonomy.value(u"Cat"_s), 5);
        QCOMPARE(taxonomy.value(u"Genre"_s), 16);
        QCOMPARE(taxonomy.value(u"Style"_s), 3);
        QCOMPARE(taxonomy.value(u"Sub"_s), 176);
    }

    // Every fixed-text accessor returns its data text, through the QML property and the lookup by key.
    void fixedTextsEqualTheirData()
    {
        S::load(u"en"_s);
        const QJsonObject data = englishData();
        S *s = S::current();
        int seen = 0;
        for (auto it = data.begin(); it != data.end(); ++it) {
            const QJsonObject entry = it.value().toObject();
            // Templates need arguments and have no single text to compare. Own texts are not
            // skipped here, unlike in the count above.
            if (!entry.contains(u"t"))
                continue;
            const QString expected = entry.value(u"t").toString();
            QCOMPARE(s->lookup(it.key()), expected);
            const int property = S::staticMetaObject.indexOfProperty(it.key().toUtf8().constData());
            // This key has no property, so it leaves the loop before being counted. Its lookup was
            // already checked above, and its accessor is called directly after the loop.
            if (it.key() == u"IDlabel") {
                QCOMPARE(property, -1);
                continue;
            }
            // The index must be checked before it is used: property(-1) would read as an invalid
            // value and fail without telling which key has no property.
            QVERIFY2(property >= 0, qPrintable(it.key()));
            QCOMPARE(S::staticMetaObject.property(property).read(s).toString(), expected);
            ++seen;
        }
        // 1,158 fixed texts of the catalogue as given (IDlabel apart) and the client's three own texts.
        QCOMPARE(seen, 1161);
        QCOMPARE(s->IDlabel(), u"ID"_s);
    }

    // The actual texts are computed here, while the table is built, so English must be loaded
    // before the first row. A new row needs the accessor's result first and the literal expected
    // text second, in column order.
    void spotChecks_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        S::load(u"en"_s);
        S *s = S::current();
        QTest::newRow("ellipsis") << s->letterboxdDropdownHint() << u"Choose the correct result\u2026"_s;
        // The text ends in a blank, which trimming anywhere on the way from the data would lose.
        QTest::newRow("trailing blank") << s->ticketsSystemProgressBefore()
                                        << u"Puedes ver tus progresos en todo momento en tu "_s;
        QTest::newRow("line feed") << s->dialogDeleteAccount()
                                   << u"Are you sure you want to delete your account? This action is "
                                      u"irreversible.\nEnter your password to confirm."_s;
        // The signs are U+2212, not the ASCII hyphen, and would look almost the same if swapped.
        QTest::newRow("minus sign") << s->ticketsRowAdsFreeLimits()
                                    << u"1 mes (\u2212300) o 1 a\u00f1o (\u22123000); si ya tienes periodo, se suma"_s;
        QTest::newRow("blog address") << s->webBlogHint() << u"[https://www.example.com](https://www.example.com)"_s;
        // Only the start is compared. The 43 characters are 22 for "Export your data from ", 20
        // for the address and 1 for the blank after it; the next two rows are cut by the same sum,
        // 41 and 37.
        QTest::newRow("filmaffinity") << s->importDescriptionFilmaffinity().left(43)
                                      << u"Export your data from www.filmaffinity.com "_s;
        QTest::newRow("tmdb") << s->importDescriptionTmdb().left(41) << u"Export your data from www.themoviedb.org "_s;
        QTest::newRow("letterboxd") << s->letterboxdImportDescription().left(37)
                                    << u"Export your data from letterboxd.com "_s;
        QTest::newRow("voters") << s->entryRatingVotersSummary(12, u"7.5"_s) << u"12 Ratings\nAverage 7.5"_s;
        QTest::newRow("quoted file") << s->letterboxdErrUnknownFile(u"x.csv"_s)
                                     << u"File not recognised: \"x.csv\".\nMake sure you are using one of the files "
                                        u"indicated in the instructions."_s;
        QTest::newRow("countdown") << s->loginCountdownMessage(30)
                                   << u"Incorrect username or password.\nPlease wait 30 seconds before trying again"_s;
        QTest::newRow("passes 100") << s->reviewsReplyHint() << u"Your reply... (minimum 100 characters)"_s;
        QTest::newRow("avatar cost")
            << s->profileAvatarCostConfirm()
            << u"El cambio cuesta 100 tickets; si has cambiado recientemente (\u00faltimas 3h) "
               u"es gratuito. \u00bfContinuar?"_s;
        // The expected value is another accessor's result: the two messages must stay word for
        // word the same.
        QTest::newRow("cover cost") << s->profileCoverCostConfirm() << s->profileAvatarCostConfirm();
        // 0 takes the plural form in English, and only 1 the singular.
        QTest::newRow("watch 0") << s->homePopularWatchCount(0) << u"0 watches"_s;
        QTest::newRow("watch 1") << s->homePopularWatchCount(1) << u"1 watch"_s;
        QTest::newRow("watch 2") << s->homePopularWatchCount(2) << u"2 watches"_s;
        QTest::newRow("replies 1") << s->reviewsRepliesCount(1) << u"1 reply"_s;
        QTest::newRow("titles 21") << s->mediaSettingsNasIndexCount(21) << u"21 titles in your library"_s;
        // The third argument selects the form, not the second: 4 watches with 1 repeat still reads
        // "1 rewatch".
        QTest::newRow("repeats 1") << s->profileActivitySectionWithRepeats(u"Watches"_s, 4, 1)
                                   << u"Watches: 4 (1 rewatch)"_s;
        QTest::newRow("repeats 3") << s->profileActivitySectionWithRepeats(u"Watches"_s, 4, 3)
                                   << u"Watches: 4 (3 rewatches)"_s;
        QTest::newRow("argument order") << s->ticketTransferSuccess(50, u"Ana"_s) << u"You sent 50 tickets to Ana"_s;
        QTest::newRow("no grouping") << s->ticketsRankTicketsCount(12345) << u"12345 tickets"_s;
        // The price arrives as text and is shown as given, so the two decimals are the caller's.
        QTest::newRow("euro price") << s->ticketBuyPackPriceEur(u"5.00"_s) << u"5.00 \u20ac"_s;
        QTest::newRow("season") << s->libraryEpisodesSeasonLabel(3) << u"Temporada 3"_s;
        QTest::newRow("two integers") << s->letterboxdProcessing(1000, 25000) << u"Processing 1000 of 25000..."_s;
        QTest::newRow("negative") << s->letterboxdDoneSkipped(-4) << u"Skipped: -4"_s;
        // Argument text that looks like a placeholder must come out untouched.
        QTest::newRow("placeholder kept")
            << s->ticketTransferSuccess(5, u"a%2b{2}%1"_s) << u"You sent 5 tickets to a%2b{2}%1"_s;
        // Replacing one placeholder after another would fail here: the first argument puts "{2}"
        // into the text, and a second pass would turn it into "%1".
        QTest::newRow("placeholder first") << s->profileStatsRangeCustom(u"{2}"_s, u"%1"_s) << u"{2} \u2013 %1"_s;
    }

    void spotChecks()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

// Q_OBJECT in a .cpp file needs the moc output included in that same file, after the class.
REELMONDE_GUILESS_TEST_CASE(TestEnglishCatalogue)
#include "test_english_catalogue.moc"
