/*
 * Checks which URLs a contact link turns into and what a tap on it does. The URL tests pass a null
 * opener, since they only ask for links and the host, while the attempt tests pass a
 * RecordingUrlOpener and compare its calls in order. An attempt first asks whether a link can be
 * opened and opens it on a yes; on a no, WhatsApp and Telegram go on to a web link, and the other
 * links give up. Failures reach the page through the failed() signal, though for plain links an
 * exception ends the attempt without one.
 */
#include "core/app_config.h"
#include "doubles/recording_url_opener.h"
#include "page/help/contact_controller.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;
using Link = ContactController::Link;
using Kind = RecordingUrlOpener::Call::Kind;
using Mode = UrlOpener::Mode;

namespace {

// Fixed contact details let the tables spell out exact URLs. Each call returns a fresh config, so
// a test can change its own without touching another's.
AppConfig sampleConfig()
{
    AppConfig config = AppConfig::defaults();
    config.siteOrigin = QUrl(u"https://reelmonde.com"_s);
    config.supportEmail = u"support@reelmonde.com"_s;
    config.whatsappNumber = u"34600123456"_s;
    config.telegramHandle = u"reelmonde"_s;
    return config;
}

// Calls written as "can-open <url>" and "open <mode> <url>", so a table row reads as the attempt does.
QStringList describe(const QList<RecordingUrlOpener::Call> &calls)
{
    QStringList lines;
    for (const RecordingUrlOpener::Call &call : calls) {
        // The encoded form keeps escapes such as %20 visible, where toString() would show a space
        // and hide an encoding mistake.
        const QString url = QString::fromLatin1(call.url.toEncoded());
        if (call.kind == Kind::CanOpen)
            lines.append(u"can-open "_s + url);
        else
            lines.append(u"open "_s + UrlOpener::modeName(call.mode) + u' ' + url);
    }
    return lines;
}

// The app link carries the number with an encoded plus sign, the web link the bare digits.
const QString whatsappApp = u"whatsapp://send?phone=%2B34600123456"_s;
const QString whatsappWeb = u"https://wa.me/34600123456"_s;
const QString telegramApp = u"tg://resolve?domain=reelmonde"_s;
const QString telegramWeb = u"https://t.me/reelmonde"_s;
const QString mail = u"mailto:support@reelmonde.com?subject=Reelmonde%20contact"_s;
// WhatsApp has a message of its own; Telegram and the plain links share the general one.
const QString linkError = u"Could not open the link"_s;
const QString whatsappError = u"Could not open WhatsApp"_s;

} // namespace

class TestContactLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnUnexpectedWarnings(); }

    void links_data()
    {
        QTest::addColumn<Link>("link");
        QTest::addColumn<QString>("first");
        // Empty for a link with no second try: fallbackLink() then returns an empty URL, which
        // encodes to an empty string.
        QTest::addColumn<QString>("fallback");

        QTest::newRow("logo") << Link::Site << u"https://reelmonde.com"_s << QString();
        QTest::newRow("privacy") << Link::PrivacyPolicy << u"https://reelmonde.com/privacy-policy/"_s << QString();
        QTest::newRow("terms") << Link::TermsAndConditions << u"https://reelmonde.com/terms-and-conditions/"_s
                               << QString();
        QTest::newRow("cookies") << Link::CookiePolicy << u"https://reelmonde.com/cookie-policy/"_s << QString();
        QTest::newRow("legal notice") << Link::LegalNotice << u"https://reelmonde.com/legal-notice/"_s << QString();
        QTest::newRow("e-mail") << Link::Email << mail << QString();
        QTest::newRow("WhatsApp") << Link::WhatsApp << whatsappApp << whatsappWeb;
        QTest::newRow("Telegram") << Link::Telegram << telegramApp << telegramWeb;
    }
    void links()
    {
        QFETCH(Link, link);
        QFETCH(QString, first);
        QFETCH(QString, fallback);
        // Building links opens nothing, so the controller can do without an opener here.
        const ContactController contact(sampleConfig(), nullptr);
        QCOMPARE(QString::fromLatin1(contact.firstLink(link).toEncoded()), first);
        QCOMPARE(QString::fromLatin1(contact.fallbackLink(link).toEncoded()), fallback);
        // The opener's own check must accept the app schemes and mailto as well as https, or the
        // link would be turned down before the system is asked.
        QVERIFY(UrlOpener::isOpenable(contact.firstLink(link)));
    }

    // The app must read "+<digits>": a literal "+" in a query would reach it as a space.
    void whatsappNumberArrivesWithItsSign()
    {
        AppConfig config = sampleConfig();
        // Typed with a plus, a space and a dash, this must give the same links as "34600123456":
        // the separators are dropped and the app link has one plus, not two.
        config.whatsappNumber = u"+34 600-123 456"_s;
        const ContactController contact(config, nullptr);
        const QUrl app = contact.firstLink(Link::WhatsApp);
        // Full decoding turns %2B back into the plus the app will read; the next check covers the
        // encoded form that is sent.
        QCOMPARE(QUrlQuery(app).queryItemValue(u"phone"_s, QUrl::FullyDecoded), u"+34600123456"_s);
        QCOMPARE(QString::fromLatin1(app.toEncoded()), whatsappApp);
        QCOMPARE(contact.fallbackLink(Link::WhatsApp).toString(), whatsappWeb);
    }

    void mailSubjectIsPercentEncoded()
    {
        AppConfig config = sampleConfig();
        // The plus in the address must travel as %2B while the "@" stays as it is; decoding the
        // path then gives back the address unchanged.
        config.supportEmail = u"soporte+ayuda@reelmonde.com"_s;
        const ContactController contact(config, nullptr);
        const QUrl url = contact.firstLink(Link::Email);
        QCOMPARE(QString::fromLatin1(url.toEncoded()),
                 u"mailto:soporte%2Bayuda@reelmonde.com?subject=Reelmonde%20contact"_s);
        QCOMPARE(url.path(QUrl::FullyDecoded), u"soporte+ayuda@reelmonde.com"_s);
    }

    void siteHostIsShown()
    {
        AppConfig config = sampleConfig();
        // The port tells the two uses of the origin apart: the host shown leaves out 8123, and the
        // page link keeps it along with the http scheme.
        config.siteOrigin = QUrl(u"http://127.0.0.1:8123"_s);
        const ContactController contact(config, nullptr);
        QCOMPARE(contact.siteHost(), u"127.0.0.1"_s);
        QCOMPARE(contact.firstLink(Link::CookiePolicy).toString(), u"http://127.0.0.1:8123/cookie-policy/"_s);
    }

    // "openable" lists the schemes the system says yes to, and the two "ThrowsFor" columns name a
    // scheme whose call throws, or are empty for none. "calls" is the exact order of calls, and an
    // empty "failure" means that no signal may come.
    void attempts_data()
    {
        QTest::addColumn<Link>("link");
        QTest::addColumn<QStringList>("openable");
        QTest::addColumn<QString>("canOpenThrowsFor");
        QTest::addColumn<QString>("openThrowsFor");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("failure");

        const QStringList web {u"https"_s};
        // Web pages are opened with ExternalApplication; the mail and app links further down use
        // Default.
        QTest::newRow("logo opens in the browser")
            << Link::Site << web << QString() << QString()
            << QStringList {u"can-open https://reelmonde.com"_s, u"open ExternalApplication https://reelmonde.com"_s}
            << QString();
        QTest::newRow("logo refused") << Link::Site << QStringList() << QString() << QString()
                                      << QStringList {u"can-open https://reelmonde.com"_s} << linkError;
        // A query that throws differs from one that says no: nothing is opened in either case, but
        // here no message is shown.
        QTest::newRow("logo, failing system") << Link::Site << web << u"https"_s << QString()
                                              << QStringList {u"can-open https://reelmonde.com"_s} << QString();
        QTest::newRow("legal page opens in the browser")
            << Link::PrivacyPolicy << web << QString() << QString()
            << QStringList {u"can-open https://reelmonde.com/privacy-policy/"_s,
                            u"open ExternalApplication https://reelmonde.com/privacy-policy/"_s}
            << QString();
        QTest::newRow("legal page refused")
            << Link::TermsAndConditions << QStringList() << QString() << QString()
            << QStringList {u"can-open https://reelmonde.com/terms-and-conditions/"_s} << linkError;
        // The open call is in the list although it throws, because the attempt was made; a plain
        // link stays silent about it.
        QTest::newRow("legal page, opening fails")
            << Link::LegalNotice << web << QString() << u"https"_s
            << QStringList {u"can-open https://reelmonde.com/legal-notice/"_s,
                            u"open ExternalApplication https://reelmonde.com/legal-notice/"_s}
            << QString();
        QTest::newRow("e-mail in the mail client")
            << Link::Email << QStringList {u"mailto"_s} << QString() << QString()
            << QStringList {u"can-open "_s + mail, u"open Default "_s + mail} << QString();
        // The browser is available here and still not tried, since the mail link has no fallback.
        QTest::newRow("e-mail refused") << Link::Email << web << QString() << QString()
                                        << QStringList {u"can-open "_s + mail} << linkError;
        QTest::newRow("e-mail, failing system") << Link::Email << QStringList {u"mailto"_s} << u"mailto"_s << QString()
                                                << QStringList {u"can-open "_s + mail} << QString();
        // Both schemes can be opened, yet a yes for the app ends the search, so the web link is
        // not even queried.
        QTest::newRow("WhatsApp app installed")
            << Link::WhatsApp << QStringList {u"whatsapp"_s, u"https"_s} << QString() << QString()
            << QStringList {u"can-open "_s + whatsappApp, u"open Default "_s + whatsappApp} << QString();
        QTest::newRow("WhatsApp in the browser")
            << Link::WhatsApp << web << QString() << QString()
            << QStringList {u"can-open "_s + whatsappApp, u"can-open "_s + whatsappWeb,
                            u"open ExternalApplication "_s + whatsappWeb}
            << QString();
        QTest::newRow("WhatsApp refused")
            << Link::WhatsApp << QStringList() << QString() << QString()
            << QStringList {u"can-open "_s + whatsappApp, u"can-open "_s + whatsappWeb} << whatsappError;
        // Only a plain no leads to the web link. A query that throws ends the attempt although
        // https could be opened, and unlike the site link it shows a message.
        QTest::newRow("WhatsApp, failing query") << Link::WhatsApp << web << u"whatsapp"_s << QString()
                                                 << QStringList {u"can-open "_s + whatsappApp} << whatsappError;
        QTest::newRow("WhatsApp app fails to open, no fall-back")
            << Link::WhatsApp << QStringList {u"whatsapp"_s, u"https"_s} << QString() << u"whatsapp"_s
            << QStringList {u"can-open "_s + whatsappApp, u"open Default "_s + whatsappApp} << whatsappError;
        QTest::newRow("Telegram app installed")
            << Link::Telegram << QStringList {u"tg"_s} << QString() << QString()
            << QStringList {u"can-open "_s + telegramApp, u"open Default "_s + telegramApp} << QString();
        QTest::newRow("Telegram in the browser")
            << Link::Telegram << web << QString() << QString()
            << QStringList {u"can-open "_s + telegramApp, u"can-open "_s + telegramWeb,
                            u"open ExternalApplication "_s + telegramWeb}
            << QString();
        QTest::newRow("Telegram refused, generic message")
            << Link::Telegram << QStringList() << QString() << QString()
            << QStringList {u"can-open "_s + telegramApp, u"can-open "_s + telegramWeb} << linkError;
        // The app query says no and the web query throws, which must give one message, the same as
        // a refusal.
        QTest::newRow("Telegram, failing web query")
            << Link::Telegram << QStringList() << u"https"_s << QString()
            << QStringList {u"can-open "_s + telegramApp, u"can-open "_s + telegramWeb} << linkError;
    }
    void attempts()
    {
        QFETCH(Link, link);
        QFETCH(QStringList, openable);
        QFETCH(QString, canOpenThrowsFor);
        QFETCH(QString, openThrowsFor);
        QFETCH(QStringList, calls);
        QFETCH(QString, failure);
        RecordingUrlOpener opener;
        opener.openableSchemes = QSet<QString>(openable.cbegin(), openable.cend());
        // Skipped for an empty column, which would otherwise add an empty scheme to the set.
        if (!canOpenThrowsFor.isEmpty())
            opener.canOpenThrowsFor = {canOpenThrowsFor};
        if (!openThrowsFor.isEmpty())
            opener.openThrowsFor = {openThrowsFor};
        ContactController contact(sampleConfig(), &opener);
        QSignalSpy failures(&contact, &ContactController::failed);
        // Awaiting openLink() means that the calls and signals are complete when they are
        // compared; open() only starts the work and returns.
        awaitTask(contact.openLink(link));
        QCOMPARE(describe(opener.calls), calls);
        QCOMPARE(failures.size(), failure.isEmpty() ? 0 : 1);
        // The message is the first argument of the first recorded signal.
        if (!failure.isEmpty())
            QCOMPARE(failures.constFirst().constFirst().toString(), failure);
    }

    void aSecondTapStartsASecondAttempt()
    {
        RecordingUrlOpener opener;
        // The delay keeps the first attempt waiting for its answer when the second one starts. No
        // scheme is openable, so both run through both links and fail.
        opener.delay = std::chrono::milliseconds(10);
        ContactController contact(sampleConfig(), &opener);
        QSignalSpy failures(&contact, &ContactController::failed);
        contact.open(Link::WhatsApp);
        contact.open(Link::WhatsApp);
        QTRY_COMPARE(failures.size(), 2);
        // The two app queries come before the two web queries, which shows the attempts
        // overlapping. Taps handled one after the other would give app, web, app, web, and an
        // ignored second tap only two calls.
        QCOMPARE(describe(opener.calls),
                 (QStringList {u"can-open "_s + whatsappApp, u"can-open "_s + whatsappApp, u"can-open "_s + whatsappWeb,
                               u"can-open "_s + whatsappWeb}));
    }

    void closingThePageMidAttempt_data()
    {
        QTest::addColumn<Link>("link");
        QTest::newRow("plain link") << Link::Site;
        QTest::newRow("app link first") << Link::Telegram;
    }
    void closingThePageMidAttempt()
    {
        QFETCH(Link, link);
        RecordingUrlOpener opener;
        opener.delay = std::chrono::milliseconds(10);
        // Made on the heap so that it can be deleted in mid-attempt, while the opener lives on to
        // finish its pending answer.
        auto *contact = new ContactController(sampleConfig(), &opener);
        contact->open(link);
        delete contact;
        // Four times the opener's delay, so the answer to the first query comes due after the
        // controller is gone.
        letTimePass(40);
        // The one call is the query made before the deletion. For Telegram the no would normally
        // lead to a web query, so a count of one shows that the attempt did not go on.
        QCOMPARE(opener.calls.size(), 1);
        QCOMPARE(opener.openedUrls(), QList<QUrl>());
    }
};

// The recording opener stands in for the desktop, so these tests need no window.
REELMONDE_GUILESS_TEST_CASE(TestContactLinks)
#include "test_contact_links.moc"
