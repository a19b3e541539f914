/*
 * Checks the core helpers that turn server and stored data into what the user sees: version order,
 * HTML entities, error texts, ranks and badges, preferences, configured origins and the keyring.
 * The table-driven tests take their rows from a slot of the same name ending in _data, and Qt Test
 * runs init() before each row. init() builds a new data directory and an AppState on it, which the
 * preference and rank tests then reach through calls that take no state argument. Stored values
 * are checked through a second object or the raw settings file, so a value held merely in memory
 * does not pass.
 */
#include "core/api_error_messages.h"
#include "core/app_config.h"
#include "core/app_state.h"
#include "core/badge_localization.h"
#include "core/json_read.h"
#include "core/rank_feature_access.h"
#include "core/rank_localization.h"
#include "core/reelmonde_secure_storage.h"
#include "core/text_helpers.h"
#include "core/user_preferences.h"
#include "generated/s.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
class TestServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void versions_data();
    void versions();
    void entities_data();
    void entities();
    void languages();
    void errorMapping_data();
    void errorMapping();
    void errorDetails();
    void rankProgress_data();
    void rankProgress();
    void rankFeatures_data();
    void rankFeatures();
    void rankAndBadgeNames();
    void preferencesMigration_data();
    void preferencesMigration();
    void preferencesValues();
    void origins_data();
    void origins();
    void videoOrigins();
    void secureStore();

private:
    // Declared ahead of _state, so on destruction the state goes first and the directory its
    // configuration names is still there.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<AppState> _state;
};

void TestServices::init()
{
    _dir = std::make_unique<QTemporaryDir>();
    AppConfig config = AppConfig::defaults();
    // Keeps the preferences in the temporary directory. Tests that build UserPreferences without a
    // path count on it, since they check the results in this same directory.
    config.dataDir = _dir->path();
    _state = std::make_unique<AppState>(config);
}

void TestServices::versions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("equal") << u"1.0.0"_s << u"1.0.0"_s << 0;
    // As text "9" sorts after "10"; the expected -1 needs the segments compared as numbers.
    QTest::newRow("9 before 10") << u"1.0.9"_s << u"1.0.10"_s << -1;
    // Joined digits would give 1210 against 130 and the wrong order. Segment by segment, 2 against
    // 3 decides and the final 10 is not reached.
    QTest::newRow("segments, not digits") << u"1.2.10"_s << u"1.3.0"_s << -1;
    QTest::newRow("newer client") << u"1.1.0"_s << u"1.0.10"_s << 1;
    QTest::newRow("2.0 after 1.9.9") << u"2.0"_s << u"1.9.9"_s << 1;
    // An empty version, like a missing segment, counts as zero.
    QTest::newRow("empty and zero") << QString() << u"0"_s << 0;
    QTest::newRow("leading v") << u"v1.2"_s << u"1.2"_s << 0;
    QTest::newRow("missing segment") << u"1.2"_s << u"1.2.0"_s << 0;
    // Twenty nines exceed even an unsigned 64-bit integer. The segment then counts as zero, so the
    // pair compares as equal.
    QTest::newRow("too large segment") << u"99999999999999999999"_s << u"0"_s << 0;
}

void TestServices::versions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    // Compares with exactly -1, 0 or 1, so a function returning some other negative or positive
    // number would fail.
    QCOMPARE(compareVersions(a, b), expected);
}

void TestServices::entities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("amp") << u"Tom &amp; Jerry"_s << u"Tom & Jerry"_s;
    QTest::newRow("hellip") << u"Wait&hellip;"_s << u"Wait…"_s;
    QTest::newRow("decimal") << u"It&#8217;s"_s << u"It’s"_s;
    // The x that marks a hexadecimal reference may be in either case: 0x41 is A and 0x42 is B.
    QTest::newRow("hex") << u"&#x41;&#X42;"_s << u"AB"_s;
    // 1114112 is 0x110000, one past the last code point U+10FFFF, so the reference stays as
    // written.
    QTest::newRow("beyond unicode") << u"&#1114112;"_s << u"&#1114112;"_s;
    // 0xD800 is half of a surrogate pair and no character by itself, so it is left undecoded.
    QTest::newRow("surrogate") << u"&#xD800;"_s << u"&#xD800;"_s;
    // What one replacement produces must not be decoded again: &amp;lt; becomes &lt; and stops
    // there, where a second pass would turn it into a bare <.
    QTest::newRow("encoded ampersand decoded once") << u"&amp;lt; &amp;#65; &amp;nbsp;"_s << u"&lt; &#65; &nbsp;"_s;
    QTest::newRow("nbsp and quotes") << u"a&nbsp;&quot;b&quot;&#039;&apos;"_s << u"a \"b\"''"_s;
    QTest::newRow("dashes") << u"&ndash;&mdash;"_s << u"–—"_s;
    QTest::newRow("stray ampersand") << u"a & b &unknown;"_s << u"a & b &unknown;"_s;
    // A reference has to consist of valid digits up to its semicolon. G is no hexadecimal digit,
    // and &#; has no digits at all; such text passes through unchanged.
    QTest::newRow("digits then another character") << u"&#65a; &#x4G; &#;"_s << u"&#65a; &#x4G; &#;"_s;
    QTest::newRow("no semicolon after the digits") << u"&#65 &#66"_s << u"&#65 &#66"_s;
    // An unterminated reference must not swallow the text after it: &#1 and &#2 stay, and the scan
    // still finds &#65; and gives A.
    QTest::newRow("references without semicolons before one") << u"&#1&#2&#65;"_s << u"&#1&#2A"_s;
}

void TestServices::entities()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(decodeWpHtmlEntities(text), expected);
}

// Pins the number of supported languages, the first two of the locale order, and the fallbacks: an
// unknown code serves as its own name and gets the globe as its flag, so a caller has something to
// show.
void TestServices::languages()
{
    QCOMPARE(supportedLanguageCodes().size(), 20);
    QCOMPARE(localeLanguageCodes().first(), u"en"_s);
    QCOMPARE(localeLanguageCodes().at(1), u"ar"_s);
    QCOMPARE(getLanguageName(u"de"_s), u"German"_s);
    QCOMPARE(getLanguageName(u"xx"_s), u"xx"_s);
    QCOMPARE(getLanguageFlag(u"xx"_s), u"🌐"_s);
    QCOMPARE(getLanguageFlag(u"ca"_s), u"🏴"_s);
    QCOMPARE(getLanguageFlag(u"en"_s), u"🇺🇸"_s);
}

void TestServices::errorMapping_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    // Qt Test calls a _data slot once, before init() runs for its rows, so these texts are fetched
    // without relying on an AppState made for this test.
    S *s = S::current();
    struct Row
    {
        // Used both as the row's name and as the code in its JSON body; string literals outlive
        // the list, so a bare pointer is enough.
        const char *code;
        QString text;
    };
    // Several codes share one text on purpose, such as the route errors of the REST API. The last
    // two rows are made-up codes: they show that a code merely containing invalid_token or
    // expired_token is taken as unauthorized.
    const QList<Row> codes {
        {"invalid_username", s->errorAuthInvalidUsername()},
        {"invalid_email", s->errorAuthInvalidEmail()},
        {"invalid_password", s->errorAuthInvalidPassword()},
        {"username_exists", s->errorAuthUsernameExists()},
        {"email_exists", s->errorAuthEmailExists()},
        {"register_failed", s->errorAuthRegisterFailed()},
        {"session_failed", s->errorAuthSessionFailed()},
        {"too_many_requests", s->errorAuthTooManyRequests()},
        {"missing_fields", s->errorAuthMissingFields()},
        {"invalid_credentials", s->errorAuthInvalidCredentials()},
        {"missing_login", s->errorAuthMissingLogin()},
        {"invalid_code", s->errorAuthInvalidCode()},
        {"too_many_attempts", s->errorAuthTooManyAttempts()},
        {"expired_code", s->errorAuthExpiredCode()},
        {"wrong_password", s->errorAuthWrongPassword()},
        {"missing_password", s->errorAuthInvalidPassword()},
        {"delete_failed", s->errorAuthDeleteAccountFailed()},
        {"missing_token", s->errorApiSession()},
        {"network_error", s->errorApiNetwork()},
        {"rest_no_route", s->errorApiEndpointUnavailable()},
        {"rest_no_match", s->errorApiEndpointUnavailable()},
        {"rest_invalid_handler", s->errorApiEndpointUnavailable()},
        {"rest_unsupported_method", s->errorApiEndpointUnavailable()},
        {"rest_forbidden", s->errorApiForbidden()},
        {"rest_cannot_view", s->errorApiForbidden()},
        {"rest_cannot_edit", s->errorApiForbidden()},
        {"rest_cannot_create", s->errorApiForbidden()},
        {"rest_cannot_delete", s->errorApiForbidden()},
        {"rest_not_found", s->errorApiNotFound()},
        {"rest_cookie_invalid_nonce", s->errorApiUnauthorized()},
        {"rest_not_logged_in", s->errorApiUnauthorized()},
        {"reelmonde_leyenda_required", s->errorReelmondeLeyendaRequired(u"Legend"_s)},
        {"recipient_not_found", s->errorTicketTransferRecipientNotFound()},
        {"transfer_to_self", s->errorTicketTransferToSelf()},
        {"insufficient_balance", s->errorTicketTransferInsufficient()},
        {"transfer_limit", s->errorApiGeneric()},
        {"reelmonde_mycred_log_missing", s->errorReelmondeMycredLogMissing()},
        {"reelmonde_invalid_date_range", s->errorReelmondeInvalidDateRange()},
        {"reelmonde_invalid_target_user", s->errorReelmondeInvalidTargetUser()},
        {"library_aporte_forbidden_rank", s->errorLibraryAporteForbiddenRank()},
        {"library_aporte_not_enough_tickets", s->errorLibraryAporteNotEnoughTickets()},
        {"profile_cover_not_enough_tickets", s->errorProfileCoverNotEnoughTickets()},
        {"profile_avatar_not_enough_tickets", s->errorProfileAvatarNotEnoughTickets()},
        {"ads_free_not_enough_tickets", s->adsFreeNotEnoughTickets()},
        {"ads_free_invalid_plan", s->adsFreeErrorRedeem()},
        {"ads_free_charge_failed", s->adsFreeErrorRedeem()},
        {"profile_image_too_large", s->messageMaxSizeUploadFiles()},
        {"profile_image_invalid", s->errorProcessingImage()},
        {"blocked", s->errorBlockedByThemInteraction()},
        {"you_blocked_them", s->errorYouBlockedThemInteraction()},
        {"interaction_blocked", s->errorBlockBetweenUsers()},
        {"roulette_already_spun", s->rouletteAlreadySpunToday()},
        {"roulette_mycred_failed", s->errorApiServer()},
        {"mycred_unavailable", s->errorApiServer()},
        {"jwt_auth_invalid_token", s->errorApiUnauthorized()},
        {"my_invalid_token_x", s->errorApiUnauthorized()},
        {"some_expired_token", s->errorApiUnauthorized()},
    };
    // Codes win over the status (a 200 status would otherwise give the generic text).
    for (const Row &row : codes)
        QTest::newRow(row.code) << 200 << QByteArray(R"({"code":")" + QByteArray(row.code) + R"("})") << row.text;
    QTest::newRow("auth code beats 500") << 500 << QByteArray(R"({"code":"invalid_credentials"})")
                                         << s->errorAuthInvalidCredentials();
    // The slug may sit inside data, as here, or at the top level, as in the next row. The text
    // carries the rank's display name, so maestro appears as Master.
    QTest::newRow("rank required in data")
        << 403 << QByteArray(R"({"code":"reelmonde_rank_required","data":{"required_rank_slug":"maestro"}})")
        << s->errorReelmondeLeyendaRequired(u"Master"_s);
    // Blanks and capitals around a known slug are ignored before the lookup.
    QTest::newRow("rank required top level")
        << 403 << QByteArray(R"({"code":"reelmonde_rank_required","required_rank_slug":" Titan "})")
        << s->errorReelmondeLeyendaRequired(u"Titan"_s);
    // A slug outside the known ranks is put into the text as it came, so the user still sees which
    // rank was asked for.
    QTest::newRow("rank required unknown slug")
        << 403 << QByteArray(R"({"code":"reelmonde_rank_required","required_rank_slug":"guru"})")
        << s->errorReelmondeLeyendaRequired(u"guru"_s);
    QTest::newRow("rank required none") << 403 << QByteArray(R"({"code":"reelmonde_rank_required"})")
                                        << s->errorReelmondeLeyendaRequired(QString());
    // With no code at all, the message is searched for a known phrase regardless of case. Status
    // 400 alone would have given the bad request text.
    QTest::newRow("route phrase any case")
        << 400 << QByteArray(R"({"message":"No coincide NINGUNA RUTA"})") << s->errorApiEndpointUnavailable();
    // The unknown code does not end the search: the phrase in the message is still found, ahead of
    // the not-found text that 404 would give.
    QTest::newRow("route phrase english")
        << 404 << QByteArray(R"({"code":"other","message":"No route was found matching the URL and request method"})")
        << s->errorApiEndpointUnavailable();
    QTest::newRow("unknown code falls to 403") << 403 << QByteArray(R"({"code":"weird"})") << s->errorApiForbidden();
    // The empty body reaches the mapper as no object at all, which must work like an object
    // without a code.
    QTest::newRow("404 null body") << 404 << QByteArray() << s->errorApiNotFound();
    for (const int status : {400, 405, 409, 422})
        QTest::addRow("status %d", status) << status << QByteArray("{}") << s->errorApiBadRequest();
    QTest::newRow("status 401") << 401 << QByteArray("{}") << s->errorApiUnauthorized();
    // An empty code counts as none, so the status decides. Even 200 lands on the generic text,
    // since the mapper is asked only for an error text and not whether there was one.
    for (const int status : {0, 200, 402, 406, 408, 410, 499})
        QTest::addRow("status %d", status) << status << QByteArray(R"({"code":""})") << s->errorApiGeneric();
    for (const int status : {500, 503})
        QTest::addRow("status %d", status) << status << QByteArray("{}") << s->errorApiServer();
}

void TestServices::errorMapping()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    // Keeps "no body" apart from "an empty object": nullopt for the first, {} for the second.
    const std::optional<QJsonObject> object
        = body.isEmpty() ? std::nullopt : std::optional<QJsonObject>(QJsonDocument::fromJson(body).object());
    QCOMPARE(mapJsonErrorToUserMessage(status, object), expected);
    // The same row goes through both entry points, once as a parsed object and once as raw text,
    // so the two cannot drift apart.
    QCOMPARE(userFacingMessageFromHttp(status, QString::fromUtf8(body)), expected);
}

void TestServices::errorDetails()
{
    S *s = S::current();
    // A code of the wrong JSON type is an error of its own and is not quietly mapped by the
    // status.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, mapJsonErrorToUserMessage(400, QJsonObject {{u"code"_s, 3}}));
    QCOMPARE(getAuthErrorMessage({}), s->errorAuthGeneric());
    // rest_forbidden has a text in the general mapping, but it is no authentication code, so this
    // function answers with its generic text.
    QCOMPARE(getAuthErrorMessage(u"rest_forbidden"_s), s->errorAuthGeneric());
    QVERIFY(!isReelmondeAuthErrorCode(u"rest_forbidden"_s));
    const QString fallback = u"fallback"_s;
    // The limit is inclusive: 220 characters are still shown, 221 give way to the fallback.
    QCOMPARE(userFacingErrorDetail(QString(220, u'x'), fallback), QString(220, u'x'));
    QCOMPARE(userFacingErrorDetail(QString(221, u'x'), fallback), fallback);
    // A network word anywhere in the detail, in any case, replaces the whole detail with the
    // localized network text.
    QCOMPARE(userFacingErrorDetail(u"Broken SOCKET here"_s, fallback), s->errorApiNetwork());
    QCOMPARE(userFacingErrorDetail(u"   "_s, fallback), fallback);
    // Details that read like a programming error, and in the next check a Spanish sentence, are
    // held back in favour of the fallback; a plain English sentence is shown, trimmed.
    QCOMPARE(userFacingErrorDetail(u"TypeError: Cannot read property 'x' of null"_s, fallback), fallback);
    QCOMPARE(userFacingErrorDetail(u"Inténtalo más tarde"_s, fallback), fallback);
    QCOMPARE(userFacingErrorDetail(u"  The list is full  "_s, fallback), u"The list is full"_s);
    // The localized network text must itself be recognized, so a message that was already mapped
    // is still seen as a network failure.
    QVERIFY(messageLooksLikeNetworkFailure(s->errorApiNetwork().toUpper()));
    QVERIFY(!messageLooksLikeNetworkFailure(u"fine"_s));
    // Valid JSON is not enough: an array and null give nullopt just like broken text, because the
    // callers need an object.
    QCOMPARE(tryDecodeJsonObject(u"[1]"_s), std::nullopt);
    QCOMPARE(tryDecodeJsonObject(u"null"_s), std::nullopt);
    QCOMPARE(tryDecodeJsonObject(u"{"_s), std::nullopt);
}

void TestServices::rankProgress_data()
{
    QTest::addColumn<int>("tickets");
    QTest::addColumn<QString>("slug");
    QTest::addColumn<QString>("current");
    QTest::addColumn<double>("progress");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QString>("next");
    QTest::newRow("zero") << 0 << QString() << u"novato"_s << 0.0 << 500 << u"aficionado"_s;
    // The rank runs from 500 to 2000 tickets: (1250 - 500) / (2000 - 500) is 0.5, and 2000 - 1250
    // leaves 750.
    QTest::newRow("half way") << 1250 << QString() << u"aficionado"_s << 0.5 << 750 << u"profesional"_s;
    // The highest rank has nothing above it, so progress is full, nothing remains and there is no
    // next rank.
    QTest::newRow("top") << 25000 << QString() << u"titan"_s << 1.0 << 0 << QString();
    // A known slug fixes the rank even when the tickets do not reach it. Progress is held at 0
    // instead of going negative, and the remainder counts from the real tickets: 10000 - 100 is
    // 9900.
    QTest::newRow("slug wins") << 100 << u"Maestro "_s << u"maestro"_s << 0.0 << 9900 << u"leyenda"_s;
    // An unknown slug leaves the choice to the tickets, and a negative count is treated as 0,
    // hence 500 remaining and not 505.
    QTest::newRow("negative, unknown slug") << -5 << u"guru"_s << u"novato"_s << 0.0 << 500 << u"aficionado"_s;
}

void TestServices::rankProgress()
{
    QFETCH(int, tickets);
    QFETCH(QString, slug);
    QFETCH(QString, current);
    QFETCH(double, progress);
    QFETCH(int, remaining);
    QFETCH(QString, next);
    const ReelmondeRankProgress result = reelmondeRankProgress(tickets, slug);
    QCOMPARE(result.currentSlug, current);
    QCOMPARE(result.progress, progress);
    QCOMPARE(result.remaining, remaining);
    QCOMPARE(result.tickets, qMax(0, tickets));
    // The table writes "no next rank" as an empty string. The check after it requires nextMin to
    // be present exactly when a next rank is.
    QCOMPARE(result.nextSlug.value_or(QString()), next);
    QCOMPARE(result.nextMin.has_value(), !next.isEmpty());
}

void TestServices::rankFeatures_data()
{
    QTest::addColumn<QString>("slug");
    QTest::addColumn<int>("tickets");
    QTest::addColumn<ReelmondeRankFeature>("feature");
    QTest::addColumn<bool>("meets");
    // Without a slug the tickets decide: 12000 is past the 10000 of leyenda, which suffices for
    // transfers but not for the history asked for in the next row.
    QTest::newRow("tickets reach leyenda") << QString() << 12000 << ReelmondeRankFeature::Transfers << true;
    QTest::newRow("tickets short of titan") << QString() << 12000 << ReelmondeRankFeature::TicketHistory << false;
    // The slug wins even against the member: 30000 tickets would reach the top rank, yet maestro
    // is what counts.
    QTest::newRow("known slug wins") << u"maestro"_s << 30000 << ReelmondeRankFeature::Transfers << false;
    QTest::newRow("novato creates no lists") << QString() << 10 << ReelmondeRankFeature::CreateLists << false;
    QTest::newRow("aficionado creates lists") << u"aficionado"_s << 0 << ReelmondeRankFeature::CreateLists << true;
}

void TestServices::rankFeatures()
{
    QFETCH(QString, slug);
    QFETCH(int, tickets);
    QFETCH(ReelmondeRankFeature, feature);
    QFETCH(bool, meets);
    QCOMPARE(reelmondeUserMeetsRankFeature(slug, tickets, feature), meets);
    // Repeats the row for the signed-in member, whose slug and tickets are read from the AppState,
    // so both ways must agree.
    ReelmondeUser member;
    member.rankSlug = slug;
    member.ticketsTotal = tickets;
    _state->setCurrentUser(member);
    QCOMPARE(reelmondeCurrentUserMeetsRankFeature(feature), meets);
    // Another member's unknown slug is judged by that member's tickets, not the signed-in member's.
    QCOMPARE(reelmondeUserMeetsRankFeature(u"guru"_s, 0, ReelmondeRankFeature::CreateLists), false);
}

void TestServices::rankAndBadgeNames()
{
    // The index counts from zero, while the image names count from one: leyenda has index 4 and
    // the image rank_5. A missing slug gets the image of the lowest rank.
    QCOMPARE(reelmondeRankSlugIndex(u" LEYENDA"_s), 4);
    QCOMPARE(reelmondeRankSlugIndex(u"guru"_s), -1);
    QCOMPARE(reelmondeRankBadgeAsset(u"leyenda"_s), u"assets/webp/rank_5.webp"_s);
    QCOMPARE(reelmondeRankBadgeAsset(QString()), u"assets/webp/rank_1.webp"_s);
    // An unknown slug has no display name here, unlike in the error texts, where the slug itself
    // is shown.
    QCOMPARE(localizeReelmondeRankSlug(u"guru"_s), QString());
    QCOMPARE(localizeReelmondeRankSlug(u"titan"_s), u"Titan"_s);
    QCOMPARE(reelmondeRankFeatureBlockedMessage(ReelmondeRankFeature::TicketHistory),
             u"You need the Titan rank to access this"_s);
    QCOMPARE(reelmondeRankFeatureText(ReelmondeRankFeature::CreateLists), u"ReelmondeRankFeature.createLists"_s);
    // The known metals are the Spanish names, matched without regard to case or outer blanks.
    // Anything else, even the English word, comes back untouched with its blanks.
    QCOMPARE(localizeReelmondeBadgeMetal(u" gold "_s), u" gold "_s);
    QCOMPARE(localizeReelmondeBadgeMetal(u" ORO"_s), S::current()->badgeMetalGold());
    QCOMPARE(reelmondeBadgeMetalAsset(u"Plata"_s), u"assets/webp/insignia_plata.webp"_s);
    // The image lookup cannot hand back the unknown name as the text lookup does, so it falls back
    // to bronze.
    QCOMPARE(reelmondeBadgeMetalAsset(u"tin"_s), u"assets/webp/insignia_bronce.webp"_s);
    QCOMPARE(localizeReelmondeBadgeCategory(u"aportador"_s), S::current()->badgeCategoryContributor());
    QCOMPARE(localizeReelmondeBadgeCategory(u"x "_s), u"x "_s);
}

void TestServices::preferencesMigration_data()
{
    QTest::addColumn<QVariant>("ownedOnly");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected");
    // An invalid QVariant means that the key is not written at all, which differs from a key with
    // an empty value.
    QTest::newRow("old flag true") << QVariant(true) << QVariant() << u"owned"_s;
    QTest::newRow("old flag false") << QVariant(false) << QVariant() << u"none"_s;
    QTest::newRow("mixed case and blanks") << QVariant() << QVariant(u"  Not_Owned  "_s) << u"not_owned"_s;
    QTest::newRow("upper case") << QVariant() << QVariant(u"OWNED"_s) << u"owned"_s;
    QTest::newRow("other word") << QVariant() << QVariant(u"all"_s) << u"none"_s;
    QTest::newRow("absent") << QVariant() << QVariant() << u"none"_s;
}

void TestServices::preferencesMigration()
{
    QFETCH(QVariant, ownedOnly);
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    {
        // The block matters: the QSettings destructor writes the pending values to the file before
        // UserPreferences opens it.
        QSettings raw(UserPreferences::fileName(_dir->path()), QSettings::IniFormat);
        if (ownedOnly.isValid())
            raw.setValue(u"reelmonde_library_owned_only"_s, ownedOnly);
        if (stored.isValid())
            raw.setValue(u"reelmonde_library_nas_filter"_s, stored);
    }
    UserPreferences prefs;
    QCOMPARE(prefs.getLibraryNasFilterMode(), expected);
    // A new object gives the same answer after the first one has read, and possibly converted, the
    // file, so the migration can be repeated without harm.
    QCOMPARE(UserPreferences(_dir->path()).getLibraryNasFilterMode(), expected);
    QSettings reread(UserPreferences::fileName(_dir->path()), QSettings::IniFormat);
    QVERIFY(!reread.contains(u"reelmonde_library_owned_only"_s));
    // Checked for rows with the old flag, where the new key must have been written, "none" for
    // false included. For the others the file may keep its own spelling, as the getter normalizes
    // it.
    if (ownedOnly.isValid())
        QCOMPARE(reread.value(u"reelmonde_library_nas_filter"_s).toString(), expected);
}

void TestServices::preferencesValues()
{
    UserPreferences prefs;
    QVERIFY(prefs.getMembersListGridView());
    // Never having chosen a theme is a state of its own, distinct from having chosen the light
    // one.
    QCOMPARE(prefs.getThemeApp(), std::nullopt);
    prefs.setThemeApp(true);
    prefs.setLanguage(u"de"_s);
    prefs.setLibraryNasFilterMode(u"Owned "_s);
    prefs.setProfileStatsFilters(u"year"_s, 2024, 3);
    ReelmondeUser member;
    member.id = 4;
    // The comma is deliberate: an unquoted comma in an INI value makes QSettings read a list, so
    // this checks that the text survives as one string.
    member.username = u"ana, maria"_s;
    member.marketingConsent = true;
    prefs.setCachedUser(member);

    UserPreferences reopened(_dir->path());
    QCOMPARE(reopened.getThemeApp(), true);
    QCOMPARE(reopened.getLanguage(), u"de"_s);
    QCOMPARE(reopened.getLibraryNasFilterMode(), u"owned"_s);
    // QJsonObject sorts its keys, so month comes first here. The order in which the text was
    // really stored, period first, shows just in the raw value below.
    QCOMPARE(QJsonDocument(*reopened.getProfileStatsFilters()).toJson(QJsonDocument::Compact),
             QByteArray(R"({"month":3,"period":"year","year":2024})"));
    QSettings raw(UserPreferences::fileName(_dir->path()), QSettings::IniFormat);
    QCOMPARE(raw.value(u"reelmonde_profile_stats_filters"_s).toString(),
             uR"({"period":"year","year":2024,"month":3})"_s);
    // The exact text pins the key order and the defaults of fields that were never set, such as
    // the language and the date format.
    QCOMPARE(
        reopened.getCachedUserText(),
        uR"({"id":4,"username":"ana, maria","user_email":"","display_name":"","description":"","avatar_url":"","cover_url":"","language":"en","date_format":"dd/MM/yyyy","start_day_week":"monday","country":"","birthdate":"","marketing_consent":true})"_s);

    for (const QString &text : {u"[1]"_s, u"null"_s, u"not json"_s}) {
        raw.setValue(u"reelmonde_profile_stats_filters"_s, text);
        // Puts the change on disk, so the UserPreferences built next finds it there.
        raw.sync();
        QCOMPARE(UserPreferences(_dir->path()).getProfileStatsFilters(), std::nullopt);
    }
    raw.setValue(u"reelmonde_profile_stats_filters"_s, u"{}"_s);
    raw.setValue(u"reelmonde_theme_dark"_s, u"maybe"_s);
    raw.sync();
    // An empty object is a valid stored value and must not be confused with the nullopt given for
    // damaged text.
    QCOMPARE(UserPreferences(_dir->path()).getProfileStatsFilters(), QJsonObject());
    // A theme value that is no boolean throws, whereas damaged filters are treated as absent.
    QVERIFY_THROWS_EXCEPTION(PreferenceStoreError, UserPreferences(_dir->path()).getThemeApp());

    // Forgetting the user must not take the other preferences along, so the language is read again
    // afterwards.
    reopened.clearCachedUser();
    QCOMPARE(UserPreferences(_dir->path()).getCachedUserText(), std::nullopt);
    QCOMPARE(UserPreferences(_dir->path()).getLanguage(), u"de"_s);
}

void TestServices::origins_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("environmentOrigin");
    QTest::addColumn<QString>("siteOrigin");
    QTest::newRow("default") << QStringList {u"app"_s} << QString() << u"https://reelmonde.com"_s;
    // Plain http is accepted for loopback addresses; the remote http row below is refused.
    QTest::newRow("environment loopback http")
        << QStringList {u"app"_s} << u"http://127.0.0.1:8080"_s << u"http://127.0.0.1:8080"_s;
    // The command line outranks the environment, and the trailing slash is dropped from the
    // origin.
    QTest::newRow("option wins") << QStringList {u"app"_s, u"--site-origin"_s, u"https://site.example/"_s}
                                 << u"http://localhost:1"_s << u"https://site.example"_s;
    // An empty expected origin marks a refusal. This row also covers the form with an equals sign,
    // next to the option and value given as two arguments.
    QTest::newRow("remote http refused") << QStringList {u"app"_s, u"--site-origin=http://site.example"_s} << QString()
                                         << QString();
    // An origin is scheme, host and port; the extra path makes the whole configuration fail
    // instead of being cut off.
    QTest::newRow("path refused") << QStringList {u"app"_s} << u"https://site.example/wp"_s << QString();
    QTest::newRow("ipv6 loopback") << QStringList {u"app"_s, u"--site-origin"_s, u"http://[::1]:9"_s} << QString()
                                   << u"http://[::1]:9"_s;
}

void TestServices::origins()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, environmentOrigin);
    QFETCH(QString, siteOrigin);
    QProcessEnvironment environment;
    // Leaves the variable unset for rows without an origin, so they test the default and not an
    // empty value.
    if (!environmentOrigin.isEmpty())
        environment.insert(u"REELMONDE_SITE_ORIGIN"_s, environmentOrigin);
    environment.insert(u"REELMONDE_DATA_DIR"_s, u"/tmp/rm-data"_s);
    QString error;
    const std::optional<AppConfig> config = AppConfig::fromEnvironmentAndArguments(environment, arguments, &error);
    QCOMPARE(config.has_value(), !siteOrigin.isEmpty());
    if (!config) {
        // A refusal has to come with a text for the user, and the checks on the configuration make
        // no sense after it.
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(AppConfig::originText(config->siteOrigin), siteOrigin);
    QCOMPARE(config->dataDir, u"/tmp/rm-data"_s);
}

// The video services' origins: their defaults, the environment and the options, and only loopback http.
void TestServices::videoOrigins()
{
    const AppConfig defaults = AppConfig::defaults();
    QCOMPARE(defaults.thumbnailOrigin, QUrl(u"https://img.youtube.com"_s));
    QCOMPARE(defaults.vimeoThumbnailOrigin, QUrl(u"https://vumbnail.com"_s));
    QCOMPARE(defaults.youtubeWebOrigin, QUrl(u"https://www.youtube.com"_s));

    QProcessEnvironment environment;
    environment.insert(u"REELMONDE_VIMEO_THUMBNAIL_ORIGIN"_s, u"http://127.0.0.1:7001"_s);
    environment.insert(u"REELMONDE_YOUTUBE_WEB_ORIGIN"_s, u"http://127.0.0.1:7002"_s);
    QString error;
    // The YouTube origin is given twice and the option must win over the environment, while the
    // Vimeo origin has no option and keeps the environment's value.
    std::optional<AppConfig> config = AppConfig::fromEnvironmentAndArguments(
        environment, {u"app"_s, u"--youtube-web-origin"_s, u"https://videos.example/"_s}, &error);
    QVERIFY(config);
    QCOMPARE(AppConfig::originText(config->vimeoThumbnailOrigin), u"http://127.0.0.1:7001"_s);
    QCOMPARE(AppConfig::originText(config->youtubeWebOrigin), u"https://videos.example"_s);

    config = AppConfig::fromEnvironmentAndArguments({}, {u"app"_s, u"--vimeo-thumbnail-origin=http://vimeo.example"_s},
                                                    &error);
    QVERIFY(!config);
    // The message must name the option at fault, since several origins can be given at once.
    QVERIFY(error.contains(u"--vimeo-thumbnail-origin"_s));
}

void TestServices::secureStore()
{
    // A service of this run only, so nothing touches other entries of the keyring.
    const ReelmondeSecureStorage store(u"reelmonde-test-%1"_s.arg(QCoreApplication::applicationPid()));
    // Process ids are reused, so a token left by an earlier run that was cut short is removed
    // before the store is expected to be empty.
    awaitTask(store.removeToken());
    QCOMPARE(awaitTask(store.getToken()), std::nullopt);
    awaitTask(store.setToken(u"tok-1"_s));
    // A second object with the same service name must find the token, which shows that it lives in
    // the keyring and not in the first object.
    QCOMPARE(
        awaitTask(ReelmondeSecureStorage(u"reelmonde-test-%1"_s.arg(QCoreApplication::applicationPid())).getToken()),
        u"tok-1"_s);
    awaitTask(store.removeToken());
    QCOMPARE(awaitTask(store.getToken()), std::nullopt);

    // The NAS id is encoded as Base64 behind a fixed prefix: nas:abc becomes bmFzOmFiYw==, so the
    // colon does not appear in the key.
    QCOMPARE(ReelmondeSecureStorage::nasKey(u"nas:abc"_s), u"reelmonde_nas_token_bmFzOmFiYw=="_s);
    QCOMPARE(awaitTask(store.getNasToken({})), std::nullopt);
    // Setting an empty token must leave nothing to read, so the getter reports it as absent and
    // not as an empty string.
    awaitTask(store.setNasToken(u"nas:abc"_s, {}));
    QCOMPARE(awaitTask(store.getNasToken(u"nas:abc"_s)), std::nullopt);
    awaitTask(store.setNasToken(u"nas:abc"_s, u"n-1"_s));
    QCOMPARE(awaitTask(store.getNasToken(u"nas:abc"_s)), u"n-1"_s);
    // Also cleans up, so the run leaves no test entry behind in the keyring of the user.
    awaitTask(store.removeNasToken(u"nas:abc"_s));
    QCOMPARE(awaitTask(store.getNasToken(u"nas:abc"_s)), std::nullopt);
}

REELMONDE_GUILESS_TEST_CASE(TestServices)
#include "test_services.moc"
