/*
 * Compares the ticket tables with their expected texts, cell by cell through the roles of the list
 * models, and checks the width and height rules of the rank table and the tickets menu at their
 * limits. Most tests are pairs in which a _data() slot lists the rows and the slot of the same
 * name checks one of them. One application state serves them all: init() puts back the language
 * and a plain member before each row, and signIn() changes the member for the badge tests. The
 * badge model reads the member when it is built and follows later changes, so the order of signing
 * in and building the model decides which of the two is tested.
 */
#include "core/app_state.h"
#include "core/rank_localization.h"
#include "generated/s.h"
#include "page/tickets/how_it_works/badge_catalog_model.h"
#include "page/tickets/how_it_works/ticket_actions_model.h"
#include "page/tickets/how_it_works/ticket_ranks_model.h"
#include "page/tickets/how_it_works/tickets_how_it_works_tables.h"
#include "page/tickets/menu/tickets_menu_layout.h"
#include "support/test_case.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// The how-it-works tables and the models the page shows them through, and the tickets menu's measures.
class TestTicketsHowItWorks : public QObject
{
    Q_OBJECT

    QTemporaryDir _dir;
    // Created in initTestCase(), once the directory's path is known. Being declared after the
    // directory, it is destroyed first, while its data folder still exists.
    std::unique_ptr<AppState> _state;

    // An empty username stands for being signed out and goes with the id 0; otherwise the id is 1.
    // The flag decides whether the badge catalogue has six categories or four.
    void signIn(bool vintorium, const QString &username = u"cinefilo"_s)
    {
        ReelmondeUser member;
        member.id = username.isEmpty() ? 0 : 1;
        member.username = username;
        member.reelmondeVintoriumUser = vintorium;
        _state->setCurrentUser(member);
    }

    // Reads one role of a row the way a view would. The column is left to index()'s default, which
    // suits these one-column lists.
    template<typename Model> static QVariant cell(const Model &model, int row, int role)
    {
        return model.data(model.index(row), role);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The data folder is redirected before the state is built, so the tests work in the
        // temporary directory and not in the default one.
        AppConfig config = AppConfig::defaults();
        config.dataDir = _dir.path();
        _state = std::make_unique<AppState>(config);
    }
    // Qt calls this before every data row, not just once per test. It undoes what tests leave
    // behind, such as the German of ranksInAnotherLanguage() or the linked member of the badge
    // tests.
    void init()
    {
        S::load(u"en"_s);
        signIn(false);
    }

    // Rows are numbered from 1 here and turned into model rows by the test. The texts are Spanish
    // although the language is English: this table is shown as written, not translated.
    void actionRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("limits");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<int>("managerTab");
        // Builds the row's tag from number and action, as in "1 Registro". The tab defaults to -1,
        // for actions that lead to no tab of the manager.
        const auto add = [](int row, const QString &action, const QString &limits, const QString &value,
                            const QString &tone, int tab = -1) {
            QTest::addRow("%d %s", row, qPrintable(action)) << row << action << limits << value << tone << tab;
        };
        const QString byAnyone = u"Cada eliminación, propia o de un administrador"_s;
        add(1, u"Registro"_s, u"Una vez, al crear el usuario"_s, u"+50"_s, u"gain"_s);
        add(2, u"Aniversario"_s, u"Una vez cada año cumplido desde el registro"_s, u"+100"_s, u"gain"_s);
        add(3, u"Visita diaria"_s, u"Una vez por día al acceder a Reelmonde"_s, u"+3"_s, u"gain"_s);
        add(4, u"Valorar ficha"_s, u"Una valoración por ficha"_s, u"+1"_s, u"gain"_s);
        add(5, u"Reseña"_s, u"Un comentario por ficha"_s, u"+2"_s, u"gain"_s);
        add(6, u"Recibir like en comentario"_s, u"Un like por votante en cada ficha"_s, u"+1"_s, u"gain"_s);
        add(7, u"Eliminar valoración"_s, byAnyone, u"-1"_s, u"loss"_s);
        add(8, u"Eliminar reseña"_s, byAnyone, u"-2"_s, u"loss"_s);
        add(9, u"Recibir dislike en comentario"_s, u"Un dislike por votante y ficha"_s, u"-1"_s, u"loss"_s);
        add(10, u"Transferencia de tickets"_s, u"Libre, entre usuarios"_s, u"Variable"_s, u"loss"_s);
        add(11, u"Canjear contenido (descarga / online)"_s, u"Libre, dependiendo del contenido"_s, u"Variable"_s,
            u"loss"_s);
        add(12, u"Avatar de perfil"_s, u"Cada cambio (primera vez gratis)"_s, u"-100"_s, u"loss"_s);
        add(13, u"Portada de perfil"_s, u"Cada cambio"_s, u"-100"_s, u"loss"_s);
        // The one neutral row, since its range runs from a loss to a gain.
        add(14, u"Ruleta diaria"_s, u"Un giro con premio por día"_s, u"De -3 a +10"_s, u"neutral"_s);
        add(15, u"Desactivar publicidad"_s, u"1 mes (\u2212300) o 1 año (\u22123000); si ya tienes periodo, se suma"_s,
            u"Ver planes"_s, u"loss"_s, 1);
        // Tab 0 is a real tab, unlike the -1 of the rows without one.
        add(16, u"Comprar Tickets"_s, u"Libre (pago único Stripe)"_s, u"Ver Packs"_s, u"gain"_s, 0);
    }
    void actionRows()
    {
        QFETCH(int, row);
        QFETCH(QString, action);
        QFETCH(QString, limits);
        QFETCH(QString, value);
        QFETCH(QString, tone);
        QFETCH(int, managerTab);
        TicketActionsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Checked with every data row, so an action added to the table fails here until the list
        // above covers it.
        QCOMPARE(model.rowCount(), 16);
        QCOMPARE(cell(model, row - 1, TicketActionsModel::ActionRole).toString(), action);
        QCOMPARE(cell(model, row - 1, TicketActionsModel::LimitsRole).toString(), limits);
        QCOMPARE(cell(model, row - 1, TicketActionsModel::ValueRole).toString(), value);
        QCOMPARE(cell(model, row - 1, TicketActionsModel::ToneRole).toString(), tone);
        // A missing value would read as 0, which is the tab of the last row, so the model has to
        // give -1 explicitly for the others.
        QCOMPARE(cell(model, row - 1, TicketActionsModel::ManagerTabRole).toInt(), managerTab);
    }

    // The amounts are texts with the ASCII hyphen; only the ads-free limits write the Unicode minus.
    void minusSigns()
    {
        TicketActionsModel model;
        // Goes through the whole table instead of a few samples, so a new row written with the
        // other sign is caught.
        for (int row = 0; row < model.rowCount(); ++row) {
            QVERIFY(!cell(model, row, TicketActionsModel::ValueRole).toString().contains(u'\u2212'));
            const bool minus = cell(model, row, TicketActionsModel::LimitsRole).toString().contains(u'\u2212');
            // Tests both directions: row 14 must contain the Unicode minus, and the others must
            // not.
            QCOMPARE(minus, row == 14);
        }
    }

    // Names follow the language and are English here, while the tickets line and the unlock text
    // stay Spanish. Some unlock texts contain a line break, which is part of the expected value.
    void ranks_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("slug");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ticketsLine");
        QTest::addColumn<QString>("unlock");
        // The first rank needs no tickets, and its line says so in words instead of "0 tickets".
        QTest::newRow("novato") << 0 << u"novato"_s << u"Rookie"_s << u"Al registrarse"_s
                                << u"Acceso básico a Reelmonde"_s;
        QTest::newRow("aficionado") << 1 << u"aficionado"_s << u"Fan"_s << u"500 tickets"_s
                                    << u"Crear listas personalizadas"_s;
        QTest::newRow("profesional") << 2 << u"profesional"_s << u"Professional"_s << u"2000 tickets"_s
                                     << u"Ranking de usuarios"_s;
        QTest::newRow("maestro") << 3 << u"maestro"_s << u"Master"_s << u"5000 tickets"_s
                                 << u"Estadísticas\n(comunidad y perfiles)"_s;
        QTest::newRow("leyenda") << 4 << u"leyenda"_s << u"Legend"_s << u"10000 tickets"_s
                                 << u"Transferencias de tickets"_s;
        QTest::newRow("titan") << 5 << u"titan"_s << u"Titan"_s << u"20000 tickets"_s
                               << u"Historial de tickets\n(comunidad y perfiles)"_s;
    }
    void ranks()
    {
        QFETCH(int, row);
        QFETCH(QString, slug);
        QFETCH(QString, name);
        QFETCH(QString, ticketsLine);
        QFETCH(QString, unlock);
        TicketRanksModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(cell(model, row, TicketRanksModel::SlugRole).toString(), slug);
        QCOMPARE(cell(model, row, TicketRanksModel::NameRole).toString(), name);
        QCOMPARE(cell(model, row, TicketRanksModel::TicketsLineRole).toString(), ticketsLine);
        QCOMPARE(cell(model, row, TicketRanksModel::UnlockRole).toString(), unlock);
        // The emblem of the kit's set that stands for "assets/webp/rank_<n>.webp".
        QCOMPARE(cell(model, row, TicketRanksModel::PictureRole).toString(), u"rank_"_s + QString::number(row + 1));
    }

    // Counts stay plain integers in a language that groups digits, and the rank names follow the language.
    void ranksInAnotherLanguage()
    {
        TicketRanksModel model;
        // Set up before the language changes, so that it sees the signal.
        QSignalSpy relabelled(&model, &QAbstractItemModel::dataChanged);
        // The German texts are in place before setLanguage() announces the change, so a view that
        // reads again on the signal already gets the new names.
        S::load(u"de"_s);
        model.setLanguage(u"de"_s);
        // One signal serves the whole list; the rows are not announced one by one.
        QCOMPARE(relabelled.size(), 1);
        // German grouping would write 20.000 here.
        QCOMPARE(cell(model, 5, TicketRanksModel::TicketsLineRole).toString(), u"20000 tickets"_s);
        // Compared with the function that names ranks elsewhere, so the table cannot drift from it
        // and the test needs no German literal.
        QCOMPARE(cell(model, 5, TicketRanksModel::NameRole).toString(), localizeReelmondeRankSlug(u"titan"_s));
        QCOMPARE(cell(model, 0, TicketRanksModel::TicketsLineRole).toString(), u"Al registrarse"_s);
    }

    void rankThresholds_data()
    {
        QTest::addColumn<QString>("slug");
        QTest::addColumn<int>("threshold");
        QTest::newRow("first step") << u"novato"_s << 0;
        // Case and surrounding spaces do not matter: " Leyenda " finds the same 10000 as the slug
        // "leyenda".
        QTest::newRow("written loosely") << u" Leyenda "_s << 10000;
        // An unknown slug gives the same 0 as the first rank, so the result alone cannot tell the
        // two apart.
        QTest::newRow("outside the ladder counts as 0") << u"emperador"_s << 0;
    }
    void rankThresholds()
    {
        QFETCH(QString, slug);
        QFETCH(int, threshold);
        QCOMPARE(ticketRankThreshold(slug), threshold);
    }

    void badgeCategories_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<bool>("vintorium");
        QTest::addColumn<QStringList>("keys");
        // The categories shown to everyone, in their order on the page. The linked member's two
        // come after them, and the order is part of the comparison.
        const QStringList four {u"visitante"_s, u"espectador"_s, u"valorador"_s, u"comentador"_s};
        QTest::newRow("linked member: six")
            << u"cinefilo"_s << true << (four + QStringList {u"coleccionista"_s, u"aportador"_s});
        QTest::newRow("other member: four") << u"cinefilo"_s << false << four;
        QTest::newRow("signed out: four") << QString() << false << four;
    }
    void badgeCategories()
    {
        QFETCH(QString, username);
        QFETCH(bool, vintorium);
        QFETCH(QStringList, keys);
        // Comes before the model is built, so this covers the model's first reading of the member.
        // Later changes are the subject of badgeCatalogFollowsTheMember().
        signIn(vintorium, username);
        BadgeCatalogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown.append(cell(model, row, BadgeCatalogModel::KeyRole).toString());
        QCOMPARE(shown, keys);
        QCOMPARE(model.vintoriumUser(), vintorium);
    }

    void badgeTiers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("requirement");
        QTest::addColumn<QStringList>("times");
        // The steps shared by five categories. The sixth, "aportador", rises evenly by 100
        // instead, so its top tier comes at 500 and not at 2000.
        const QStringList usual {u"100 veces"_s, u"250 veces"_s, u"500 veces"_s, u"1000 veces"_s, u"2000 veces"_s};
        QTest::newRow("visitante") << u"visitante"_s << u"Visitante"_s << u"Por visitar Reelmonde cada día"_s << usual;
        QTest::newRow("espectador") << u"espectador"_s << u"Espectador"_s << u"Por visionar fichas"_s << usual;
        QTest::newRow("valorador") << u"valorador"_s << u"Valorador"_s << u"Por valorar fichas"_s << usual;
        QTest::newRow("comentador") << u"comentador"_s << u"Comentador"_s << u"Por comentar fichas"_s << usual;
        QTest::newRow("coleccionista") << u"coleccionista"_s << u"Coleccionista"_s << u"Por canjear contenido"_s
                                       << usual;
        QTest::newRow("aportador") << u"aportador"_s << u"Aportador"_s << u"Por subir contenido"_s
                                   << QStringList {u"100 veces"_s, u"200 veces"_s, u"300 veces"_s, u"400 veces"_s,
                                                   u"500 veces"_s};
    }
    void badgeTiers()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, requirement);
        QFETCH(QStringList, times);
        // Without the linked flag the rows for "coleccionista" and "aportador" would not exist and
        // their lookup would fail.
        signIn(true);
        BadgeCatalogModel model;
        // Rows are found by key, so this test does not depend on the order of the categories. An
        // unknown key leaves -1 and stops the test before a cell is read.
        int row = -1;
        for (int i = 0; i < model.rowCount(); ++i) {
            if (cell(model, i, BadgeCatalogModel::KeyRole).toString() == key)
                row = i;
        }
        QVERIFY(row >= 0);
        QCOMPARE(cell(model, row, BadgeCatalogModel::NameRole).toString(), name);
        QCOMPARE(cell(model, row, BadgeCatalogModel::RequirementRole).toString(), requirement);
        const QVariantList tiers = cell(model, row, BadgeCatalogModel::TiersRole).toList();
        // Checked ahead of the loop, which then compares exactly five tiers from lowest to
        // highest.
        QCOMPARE(tiers.size(), 5);
        const QStringList metals {u"bronce"_s, u"plata"_s, u"oro"_s, u"platino"_s, u"diamante"_s};
        const QStringList metalNames {u"Bronce"_s, u"Plata"_s, u"Oro"_s, u"Platino"_s, u"Diamante"_s};
        for (int i = 0; i < 5; ++i) {
            const QVariantMap tier = tiers.value(i).toMap();
            QCOMPARE(tier.value(u"metal"_s).toString(), metals.at(i));
            QCOMPARE(tier.value(u"name"_s).toString(), metalNames.at(i));
            QCOMPARE(tier.value(u"timesLine"_s).toString(), times.value(i));
            // The reward depends on the tier alone: +100 for bronze up to +500 for diamond, also
            // in the category with its own steps.
            QCOMPARE(tier.value(u"reward"_s).toString(), u'+' + QString::number(100 * (i + 1)));
            // The metal's slug also forms the picture name, as in "insignia_oro".
            QCOMPARE(tier.value(u"picture"_s).toString(), u"insignia_"_s + metals.at(i));
        }
    }

    // The flag is read again when the member changes: signing out hides the related site's categories.
    void badgeCatalogFollowsTheMember()
    {
        signIn(true);
        BadgeCatalogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 6);
        // Created after the model, so it counts only the resets caused by the changes below.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        // Signing out while the model is alive takes the two extra categories away with a single
        // reset.
        signIn(false, QString());
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(reset.size(), 1);
        // The member changes again, but the flag stays false and the rows stay the same. The count
        // remains at 1, so a view is not rebuilt for nothing.
        signIn(false);
        QCOMPARE(reset.size(), 1);
        signIn(true);
        QCOMPARE(model.rowCount(), 6);
    }

    // The column takes 42 % of the window, kept between 140 and 220. A width of 300 would give 126
    // and is raised to 140, 400 gives 168, and 1000 would give 420 and is held at 220.
    void unlockColumn_data()
    {
        QTest::addColumn<double>("windowWidth");
        QTest::addColumn<double>("widest");
        QTest::newRow("300: raised to 140") << 300.0 << 140.0;
        QTest::newRow("400: 42 %") << 400.0 << 168.0;
        QTest::newRow("1000: held at 220") << 1000.0 << 220.0;
    }
    void unlockColumn()
    {
        QFETCH(double, windowWidth);
        QFETCH(double, widest);
        QCOMPARE(rankUnlockColumnWidth(windowWidth), widest);
    }

    // The limit itself is no longer compact: 599 is, 600 is not.
    void menuCompact_data()
    {
        QTest::addColumn<double>("windowWidth");
        QTest::addColumn<bool>("compact");
        QTest::newRow("599") << 599.0 << true;
        QTest::newRow("600") << 600.0 << false;
        QTest::newRow("1000") << 1000.0 << false;
    }
    void menuCompact()
    {
        QFETCH(double, windowWidth);
        QFETCH(bool, compact);
        QCOMPARE(TicketsMenuLayout::compact(windowWidth), compact);
        // The shares do not depend on the window's width. The third is twice as large as each of
        // the others, 2 parts of 5.
        QCOMPARE(TicketsMenuLayout::flexes(), (QVariantList {1, 1, 2, 1}));
    }

    // The card is 42 % of the width, kept between 220 and 320, and the picture 58 % of the card. A
    // width of 520 gives 218.4, raised to 220, with a picture of 127.6; 600 gives 252 and 146.16;
    // 800 would give 336 and is held at 320, with 185.6.
    void quizCard_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("pictureHeight");
        QTest::newRow("520: raised to 220") << 520.0 << 220.0 << 127.6;
        QTest::newRow("600: 42 %") << 600.0 << 252.0 << 146.16;
        QTest::newRow("800: held at 320") << 800.0 << 320.0 << 185.6;
        // An infinite width ends at the lower limit, as 360 would with its 151.2. Merely limiting
        // the product would give 320.
        QTest::newRow("unbounded: as 360") << std::numeric_limits<double>::infinity() << 220.0 << 127.6;
    }
    void quizCard()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, pictureHeight);
        QCOMPARE(TicketsMenuLayout::quizCardHeight(width), height);
        // Takes the card's height, not its width. Feeding in the expected height keeps this check
        // independent of the one above. The tolerance allows for products such as 252 times 0.58
        // that have no exact binary form.
        QVERIFY(std::abs(TicketsMenuLayout::quizPictureHeight(height) - pictureHeight) < 1e-9);
    }

    // The picture has limits of its own, 72 and 190. Cards between 220 and 320 high give pictures
    // from 127.6 to 185.6 and never reach them, so heights outside that range are passed in
    // directly: 100 would give 58 and is raised, 400 would give 232 and is held.
    void quizPictureBounds_data()
    {
        QTest::addColumn<double>("cardHeight");
        QTest::addColumn<double>("pictureHeight");
        QTest::newRow("short card: 72") << 100.0 << 72.0;
        QTest::newRow("tall card: 190") << 400.0 << 190.0;
    }
    void quizPictureBounds()
    {
        QFETCH(double, cardHeight);
        QFETCH(double, pictureHeight);
        QCOMPARE(TicketsMenuLayout::quizPictureHeight(cardHeight), pictureHeight);
    }

    // An asset path becomes a picture name by losing its folder and its extension, as the last row
    // shows with a literal path. The other two rows take their paths from the functions that
    // supply them.
    void kitPictures_data()
    {
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("picture");
        QTest::newRow("quiz") << reelmondeQuizAsset() << u"reelmonde_quiz"_s;
        // "maestro" is the fourth rank, so its emblem is number 4, the same numbering from 1 that
        // ranks() expects of the model.
        QTest::newRow("rank") << reelmondeRankBadgeAsset(u"maestro"_s) << u"rank_4"_s;
        QTest::newRow("metal") << u"assets/webp/insignia_platino.webp"_s << u"insignia_platino"_s;
    }
    void kitPictures()
    {
        QFETCH(QString, asset);
        QFETCH(QString, picture);
        QCOMPARE(kitPictureName(asset), picture);
        // Every picture named here is one of the kit's set.
        QVERIFY(QFile::exists(u":/reelmonde/icons/"_s + picture + u".svg"_s));
    }
};

REELMONDE_TEST_CASE(TestTicketsHowItWorks)
#include "test_tickets_how_it_works.moc"
