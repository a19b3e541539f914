// The signed-out pages in the translated languages, in a real window: a language chosen in the selector
// re-renders the open page at once, and each page in each language, theme and width shows no English
// text the language translates, no cut-off text and nothing outside the window. Every view is saved as
// a picture for review.
#include "catalogue/message_lookup.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "support/users_page_fixture.h"
#include "widget/kit/text/paragraph_direction.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {

// The English texts a language writes in its own words: every English text of a translated key,
// less the ones the language keeps as English.
QSet<QString> englishTextsTranslatedInto(const QString &language)
{
    QFile file(QStringLiteral(REELMONDE_INTL_DIR) + u"/key_sets.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject sets = QJsonDocument::fromJson(file.readAll()).object();
    QSet<QString> kept;
    for (const QJsonValue &key : sets.value(u"untranslated"_s).toArray())
        kept.insert(key.toString());
    for (const QJsonValue &key : sets.value(u"sameAsEnglish"_s).toObject().value(language).toArray())
        kept.insert(key.toString());
    QSet<QString> out;
    QSet<QString> keptTexts;
    const Catalogue &english = MessageLookup::english();
    for (const QString &key : english.keys()) {
        const Message *message = english.message(key);
        if (message->kind() == Message::Kind::Fixed)
            (kept.contains(key) ? keptTexts : out).insert(message->text());
    }
    // A text kept as English for one key ("Email" of the mail link) may stand for another key as well.
    return out.subtract(keptTexts);
}

// The paragraph's first character stands at the right end of its line: it reads right to left.
bool laidOutRightToLeft(const QString &text, const QFont &font)
{
    QTextLayout layout(QString(text).replace(u'\n', QChar::LineSeparator), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    return line.cursorToX(0) > line.naturalTextWidth() / 2;
}

void collectTexts(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible() || item->opacity() == 0)
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty())
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectTexts(child, out);
}

} // namespace

class TestTranslatedScreens : public QObject
{
    Q_OBJECT

private:
    static void open(UsersPageFixture &page, const QString &pageName)
    {
        if (pageName == u"register") {
            awaitTask(page.shell.router->goTo(u"/register"_s));
        } else if (pageName == u"faq") {
            page.shell.navigation->openFaqPage();
            QVERIFY(page.settled());
            page.click(page.items(u"expandableTileHeader"_s).value(0));
            QTRY_VERIFY(!page.items(u"expandableTileBody"_s).isEmpty());
        } else if (pageName == u"contact") {
            page.shell.navigation->openContactPage();
        }
        QVERIFY(page.settled());
    }

private Q_SLOTS:
    // CTest runs the walk of the pages once per language and every other test function in one test, named in
    // tests/root/CMakeLists.txt: a new test function is added there too.
    void initTestCase() { QQuickStyle::setStyle(u"Material"_s); }
    void cleanup() { S::load(u"en"_s); }

    void selectorReRendersTheOpenPageAtOnce_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("signIn");
        QTest::newRow("es") << u"es"_s << u"Iniciar sesión"_s;
        QTest::newRow("de") << u"de"_s << u"Anmelden"_s;
        QTest::newRow("sv") << u"sv"_s << u"Logga in"_s;
        QTest::newRow("tr") << u"tr"_s << u"Giriş yap"_s;
        QTest::newRow("uk") << u"uk"_s << u"Увійти"_s;
        QTest::newRow("zh") << u"zh"_s << u"登录"_s;
        QTest::newRow("fr") << u"fr"_s << u"Se connecter"_s;
        QTest::newRow("hi") << u"hi"_s << u"साइन इन करें"_s;
        QTest::newRow("id") << u"id"_s << u"Masuk"_s;
        QTest::newRow("it") << u"it"_s << u"Accedi"_s;
        QTest::newRow("pt") << u"pt"_s << u"Entrar"_s;
        QTest::newRow("ro") << u"ro"_s << u"Conectare"_s;
        QTest::newRow("ru") << u"ru"_s << u"Войти"_s;
        QTest::newRow("ja") << u"ja"_s << u"ログイン"_s;
        QTest::newRow("ko") << u"ko"_s << u"로그인"_s;
        QTest::newRow("nl") << u"nl"_s << u"Inloggen"_s;
        QTest::newRow("pl") << u"pl"_s << u"Zaloguj się"_s;
        QTest::newRow("back to en") << u"en"_s << u"Sign in"_s;
    }

    void selectorReRendersTheOpenPageAtOnce()
    {
        QFETCH(QString, language);
        QFETCH(QString, signIn);
        UsersPageFixture page;
        QVERIFY(page.start(1200, 800, true));
        // Start from another language, so every row switches.
        page.shell.language->changeLanguage(language == u"es" ? u"de"_s : u"es"_s);
        page.shell.language->changeLanguage(language);
        QCoreApplication::processEvents();
        QQuickItem *button = page.item(u"signInButton"_s);
        QVERIFY(button);
        QCOMPARE(button->property("text").toString(), signIn);
    }

    // Arabic mirrors the whole window; a kit label whose paragraph begins with Latin letters (a member's
    // name or a product name placed first) starts at the right edge and reads right to left all the same,
    // and switching back to a left-to-right language leaves no direction mark behind.
    void arabicMirrorsLatinParagraphsToo()
    {
        UsersPageFixture page;
        UserPreferencesShellPreferences(page.shell.dataDir.path()).setLanguage(u"ar"_s);
        QVERIFY(page.start(1200, 800, true));
        QVERIFY(page.shell.language->rightToLeft());
        QList<QQuickItem *> texts;
        collectTexts(page.topPage(), texts);
        QList<QQuickItem *> arabic;
        for (QQuickItem *text : std::as_const(texts)) {
            if (!QString::fromLatin1(text->metaObject()->className()).startsWith(u"AppLabel"_s))
                continue;
            const QString original = text->property("text").toString();
            if (!original.contains(QRegularExpression(u"\\p{Arabic}"_s)))
                continue;
            arabic.append(text);
            text->setProperty("text", QString(u"Reelmonde: "_s + original));
            const QString shown = text->property("text").toString();
            QVERIFY2(text->property("effectiveHorizontalAlignment").toInt() != Qt::AlignLeft,
                     qPrintable(u"left-aligned in a mirrored window: "_s + shown));
            QVERIFY2(laidOutRightToLeft(shown, text->property("font").value<QFont>()),
                     qPrintable(u"left to right in a mirrored window: "_s + shown));
        }
        QVERIFY(!arabic.isEmpty());
        // A Latin text alone keeps its own direction.
        arabic.constFirst()->setProperty("text", u"cinefilo"_s);
        QCOMPARE(arabic.constFirst()->property("text").toString(), u"cinefilo"_s);
        arabic.constFirst()->setProperty("text", u"Reelmonde: مرحبا"_s);

        page.shell.language->changeLanguage(u"en"_s);
        QVERIFY(!page.shell.language->rightToLeft());
        for (QQuickItem *text : std::as_const(arabic))
            QVERIFY(!text->property("text").toString().contains(QChar(ParagraphDirection::mark)));
    }

    // Buttons show the catalogue's case: upper-casing "Giriş yap" would turn its dotted i into a dotless I.
    void turkishButtonsKeepTheCatalogueCase()
    {
        UsersPageFixture page;
        UserPreferencesShellPreferences(page.shell.dataDir.path()).setLanguage(u"tr"_s);
        QVERIFY(page.start(1200, 800, false));
        page.shell.setSignedIn(true);
        awaitTask(page.shell.router->goTo(u"/nowhere"_s));
        page.shell.setSignedIn(false);
        auto *button = page.shell.find<QQuickItem>("notFoundMainButton");
        QVERIFY(button);
        QCOMPARE(button->property("text").toString(), u"Giriş yap"_s);
        QCOMPARE(button->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    }

    void pages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        // One language when the test runs for it (one CTest test per language), else every translated one.
        const QString only = qEnvironmentVariable("REELMONDE_SCREEN_LANGUAGE");
        const QStringList languages = only.isEmpty()
            ? QString::fromLatin1(TRANSLATED_LANGUAGES).split(u' ', Qt::SkipEmptyParts)
            : QStringList {only};
        for (const QString &language : languages) {
            for (const QString &pageName : {u"login"_s, u"register"_s, u"contact"_s, u"faq"_s}) {
                for (const bool dark : {false, true}) {
                    for (const int width : {500, 1200}) {
                        QTest::addRow("%s-%s-%s-%d", qPrintable(language), qPrintable(pageName),
                                      dark ? "dark" : "light", width)
                            << language << pageName << dark << width;
                    }
                }
            }
        }
    }

    void pages()
    {
        QFETCH(QString, language);
        QFETCH(QString, pageName);
        QFETCH(bool, dark);
        QFETCH(int, width);
        UsersPageFixture page;
        UserPreferencesShellPreferences(page.shell.dataDir.path()).setLanguage(language);
        QVERIFY(page.start(width, 900, dark));
        QCOMPARE(page.shell.language->currentLanguage(), language);
        open(page, pageName);
        if (QTest::currentTestFailed())
            return;
        letTimePass(300);

        QList<QQuickItem *> texts;
        collectTexts(page.topPage(), texts);
        QVERIFY(!texts.isEmpty());
        const QSet<QString> english = englishTextsTranslatedInto(language);
        const qreal windowWidth = page.shell.window()->width();
        for (QQuickItem *text : std::as_const(texts)) {
            const QString shown = text->property("text").toString();
            QVERIFY2(!english.contains(shown), qPrintable(u"English text shown: "_s + shown));
            QVERIFY2(!text->property("truncated").toBool(), qPrintable(u"cut off: "_s + shown));
            const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
            QVERIFY2(box.left() >= -0.5 && box.right() <= windowWidth + 0.5,
                     qPrintable(u"outside the window: "_s + shown));
        }
        page.saveScreenshot(QString::fromLatin1(QTest::currentDataTag()));
    }
};

REELMONDE_TEST_CASE(TestTranslatedScreens)
#include "test_translated_screens.moc"
