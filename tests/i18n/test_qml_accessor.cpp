/*
 * Runs one QML object whose property bindings read translated texts, and checks that they change
 * when the language goes from English to German and back. A small JSON source set on the shared
 * MessageLookup before the first test stands in for the compiled German catalogue, so the expected
 * texts depend on this test alone. The bindings are evaluated again on each switch, without
 * creating the object anew. The resource source goes back in place at the end, because the lookup
 * instance is shared.
 */
#include "catalogue/message_lookup.h"
#include "generated/s.h"
#include "support/test_case.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestQmlAccessor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest forgets this setting when a test function ends, so it is made again before each one.
    // A warning from a QML binding then fails the test instead of only being printed.
    void init() { QTest::failOnWarning(QRegularExpression(u".*"_s)); }

    void initTestCase()
    {
        MessageLookup::instance()->setSource([](const QString &code) -> QByteArray {
            if (code != u"de")
                return {};
            // A text under "t" is fixed, while "p" lists parts in which {"a": n} stands for
            // argument n. The transfer text puts argument 2 first, so (12345, "Ana") gives "Ana
            // hat 12345 Tickets erhalten".
            return R"j({"appName": {"t": "Reelmonde DE"},
                       "IDlabel": {"t": "Kennung"},
                       "castPlayingOn": {"p": ["Wiedergabe auf ", {"a": 1}]},
                       "reviewsReplyHint": {"p": ["Deine Antwort ... (mindestens ", {"a": 1}, " Zeichen)"]},
                       "ticketTransferSuccess": {"p": [{"a": 2}, " hat ", {"a": 1}, " Tickets erhalten"]}})j";
        });
    }

    void cleanupTestCase() { MessageLookup::instance()->setSource(MessageLookup::resourceSource()); }

    // Bindings to fixed texts and to texts with arguments follow a language switch, both ways.
    void bindingsFollowTheLanguage()
    {
        QQmlEngine engine;
        // Qt 6.4 does not look for modules under the resource prefix the build uses.
        engine.addImportPath(u"qrc:/qt/qml"_s);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Reelmonde.I18n
            QtObject {
                property string title: S.appName
                property string playing: S.castPlayingOn("TV")
                property string sent: S.ticketTransferSuccess(12345, "Ana")
                property string hint: S.reviewsReplyHint()
                property string id: S.lookup("IDlabel")
                property string viaLookup: S.lookup("castPlayingOn", "Beamer")
                property string locale: S.localeName
            })",
                          QUrl(u"qrc:/test/Texts.qml"_s));
        std::unique_ptr<QObject> texts(component.create());
        QVERIFY2(texts, qPrintable(component.errorString()));

        struct Expected
        {
            QString title, playing, sent, hint, id, viaLookup, locale;
        };
        // A failed QCOMPARE returns from this lambda only: the failure is recorded and the test
        // function goes on to the next switch.
        const auto check = [&texts](const Expected &e) {
            QCOMPARE(texts->property("title").toString(), e.title);
            QCOMPARE(texts->property("playing").toString(), e.playing);
            QCOMPARE(texts->property("sent").toString(), e.sent);
            QCOMPARE(texts->property("hint").toString(), e.hint);
            QCOMPARE(texts->property("id").toString(), e.id);
            QCOMPARE(texts->property("viaLookup").toString(), e.viaLookup);
            QCOMPARE(texts->property("locale").toString(), e.locale);
        };
        const Expected english {u"Reelmonde"_s,
                                u"Playing on TV"_s,
                                u"You sent 12345 tickets to Ana"_s,
                                u"Your reply... (minimum 100 characters)"_s,
                                u"ID"_s,
                                u"Playing on Beamer"_s,
                                u"en"_s};
        S::load(u"en"_s);
        check(english);

        // Kept to show that a pointer taken before the switch stays usable and answers in German
        // afterwards.
        S *before = S::current();
        S::load(u"de"_s);
        QVERIFY(S::current() != before);
        check({u"Reelmonde DE"_s, u"Wiedergabe auf TV"_s, u"Ana hat 12345 Tickets erhalten"_s,
               u"Deine Antwort ... (mindestens 100 Zeichen)"_s, u"Kennung"_s, u"Wiedergabe auf Beamer"_s, u"de"_s});
        // An earlier instance answers like the new one.
        QCOMPARE(before->appName(), u"Reelmonde DE"_s);

        S::load(u"en"_s);
        check(english);
    }
};

REELMONDE_GUILESS_TEST_CASE(TestQmlAccessor)
#include "test_qml_accessor.moc"
