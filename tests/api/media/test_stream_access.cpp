/*
 * Runs saved media-server URLs through the stream access calls, which give them a fresh token,
 * fetch their metadata or resolve an entry to continue playing, and checks the results. The
 * servers and the site are test doubles that log the requests they receive. A typical test sets
 * address modes if it needs to, signs in and loads the servers, makes its call, then compares both
 * the returned value and the logs. The order matters: signing in clears the logs, so whatever is
 * counted afterwards belongs to the call under test.
 */
#include "api/media/reelmonde_server_registry.h"
#include "api/media/reelmonde_server_stream_access.h"
#include "core/url_encoding.h"
#include "support/fail_on_warnings.h"
#include "support/media_server_fixture.h"
#include "support/test_case.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// The last test spells this same host out inside its JSON literal, so a change here has to be
// repeated there.
const QString otherHost = u"http://127.0.0.1:1"_s;

} // namespace

// Qt Test runs each private slot as a test, except init, cleanup and the slots ending in _data. A
// data slot is found by name, so renaming a test means renaming its _data slot too.
class TestStreamAccess : public QObject
{
    Q_OBJECT

    using Address = MediaServerDouble::Address;
    using Mode = MediaServerDouble::Mode;

private Q_SLOTS:
    // Qt Test calls this before every test and every data row, so each row starts with new
    // servers. If a check fails here, the test body is not run.
    void init()
    {
        failOnUnexpectedWarnings();
        _fixture = std::make_unique<MediaServerFixture>();
        QVERIFY(_fixture->start());
    }
    void cleanup()
    {
        // The registry is reached through static calls and outlives the fixture, so it is
        // disconnected first, and awaited, while the test servers still exist.
        awaitTask(ReelmondeServerRegistry::disconnectAll());
        _fixture.reset();
    }

    void freshTokenMovesEachFormToTheAnsweringAddress_data();
    void freshTokenMovesEachFormToTheAnsweringAddress();
    void subtitleKeepsItsHost();
    void urlsThatComeBackUnchanged_data();
    void urlsThatComeBackUnchanged();
    void urlWithoutPathGetsOnlyTheNewToken();

    void metadataWithTheUrlsOwnToken();
    void metadataWithoutATokenAsksTheServersToken();
    void metadataTriesTheUrlsOwnTokenFirst();
    void metadataFollowsTheServerToItsWorkingAddress();
    void metadataFailuresGiveNone();

    void continuePlayLooksTheEntryUpAgain();
    void continuePlayWithoutAnEntryOrWithAnotherUrl();
    void continuePlayRetriesOnceAfterARefusedToken();
    void continuePlaySkipsFilesOnOtherHosts();

private:
    MediaServerDouble &home() { return _fixture->servers.home; }
    // Needs at least one file in the home server's list, since constFirst must not be called on an
    // empty one.
    const MediaServerDouble::File &firstFile() { return home().files.constFirst(); }
    // Read this after the call under test: the value changes as soon as another token is issued,
    // as the refused-token test shows by comparing two of them.
    QString issuedToken() const { return _fixture->servers.lastIssued(1, u"srv-home"_s); }
    ReelmondeMediaServerRow homeRow() const { return _fixture->rowOf(u"srv-home"_s); }
    // Address modes are changed before this call, so that loading already sees them. A failed
    // check in here returns only from this helper; the test is marked as failed, but its body
    // carries on.
    void signInAndLoad()
    {
        QVERIFY(_fixture->signIn(u"cinefilo"_s));
        awaitTask(ReelmondeServerRegistry::loadIntoGlobal());
        QCOMPARE(ReelmondeServerRegistry::servers().size(), 2);
        home().clearRequests();
        _fixture->site.clearRequests();
    }
    // A token the home server accepts, obtained as any first use would; the logs are cleared after it.
    QString tokenInUse()
    {
        const std::optional<QString> token = awaitTask(ReelmondeServerRegistry::tokenFor(homeRow()));
        home().clearRequests();
        _fixture->site.clearRequests();
        // No token becomes an empty string, so a caller that depends on having one must check for
        // that.
        return token.value_or(QString());
    }
    // Joins the parts as they are and encodes nothing: the form brings its leading slash, and the
    // query must already be encoded and come without its question mark.
    QString fileUrl(Address address, QStringView form, const QString &query) const
    {
        return _fixture->servers.home.url(address) + form + u'?' + query;
    }
    // Exists only from init to cleanup. Data slots run outside that span, so they can't use it or
    // the helpers built on it.
    std::unique_ptr<MediaServerFixture> _fixture;
};

void TestStreamAccess::freshTokenMovesEachFormToTheAnsweringAddress_data()
{
    // Three URL forms with two addresses each give six rows. The address travels as an int and is
    // cast back to the enum in the test.
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("answeringAddress");
    for (const QString &form : {u"/api/v1/stream"_s, u"/api/v1/hls/index.m3u8"_s, u"/api/v1/web-stream"_s}) {
        QTest::addRow("%s on the LAN", qPrintable(form)) << form << int(Address::Lan);
        QTest::addRow("%s on the domain", qPrintable(form)) << form << int(Address::Domain);
    }
}

void TestStreamAccess::freshTokenMovesEachFormToTheAnsweringAddress()
{
    QFETCH(QString, form);
    QFETCH(int, answeringAddress);
    const auto answering = Address(answeringAddress);
    // The LAN rows need no setup, because the home server answers there by default. The domain
    // rows close the LAN address, so the domain is the one left to be found.
    if (answering == Address::Domain) {
        home().setMode(Address::Lan, Mode::Closed);
        home().setMode(Address::Domain, Mode::Answer);
    }
    signInAndLoad();
    // The spaces and the dash outside ASCII make the path depend on correct encoding, both when
    // the URL is read and when it is rebuilt.
    const QString path = u"/media/Series/The Wire/S01E02 – The Detail.mkv"_s;
    // Kept from when the server answered on its public address, with a token replaced since.
    const QString kept
        = fileUrl(Address::Public, form, u"path="_s + formEncode(path) + u"&token=old&start=30&audio=2&download=1"_s);
    // The URL is rebuilt rather than patched: the outer spaces, start, audio and download all go,
    // and only the path and a token remain. So "path=P&token=old&start=30&audio=2&download=1" on
    // the public address becomes "path=P&token=NEW" on the answering one.
    const QString fresh = awaitTask(ReelmondeServerStreamAccess::withFreshToken(u"  "_s + kept + u" "_s));
    // Without this check, an empty issued token would equal an empty token in the result and the
    // comparison below would still pass.
    QVERIFY(!issuedToken().isEmpty());
    QCOMPARE(fresh, fileUrl(answering, form, u"path="_s + formEncode(path) + u"&token="_s + formEncode(issuedToken())));
    // Equal strings also show that the second call came back with the same token as the first.
    QCOMPARE(awaitTask(ReelmondeServerStreamAccess::playbackUrl(kept)), fresh);
}

void TestStreamAccess::subtitleKeepsItsHost()
{
    // The server answers only on its domain address now; the subtitle stays beside the video it belongs to.
    home().setMode(Address::Lan, Mode::Closed);
    home().setMode(Address::Domain, Mode::Answer);
    signInAndLoad();
    // The index "+2+" decodes to a 2 with a space on each side and must come out as plain 2. The
    // format parameter is dropped, and the order becomes path, index, token whatever it was
    // before.
    const QString subtitle
        = fileUrl(Address::Lan, u"/api/v1/media/subtitle", u"token=old&index=+2+&path=%2Fm%2FA+b.mkv&format=vtt"_s);
    const QString fresh = awaitTask(ReelmondeServerStreamAccess::withFreshToken(subtitle));
    QCOMPARE(fresh,
             fileUrl(Address::Lan, u"/api/v1/media/subtitle",
                     u"path=%2Fm%2FA+b.mkv&index=2&token="_s + formEncode(issuedToken())));

    _fixture->site.clearRequests();
    // A subtitle URL needs its index as well as its path. Without the index it comes back whole,
    // old token included.
    const QString withoutIndex = fileUrl(Address::Lan, u"/api/v1/media/subtitle", u"path=a&token=old"_s);
    QCOMPARE(awaitTask(ReelmondeServerStreamAccess::withFreshToken(withoutIndex)), withoutIndex);
    QCOMPARE(_fixture->siteRequests(u"/media-servers/nas-token"), 0);
}

void TestStreamAccess::urlsThatComeBackUnchanged_data()
{
    QTest::addColumn<QString>("url");
    QTest::addRow("no enabled server at its address") << otherHost + u"/api/v1/hls/index.m3u8?path=a&token=x"_s;
    // "{friend}" stands for the public address of the guest server, none of whose addresses answers.
    QTest::addRow("a server that gives no token") << u"{friend}/api/v1/stream?path=a&token=x"_s;
    QTest::addRow("not a media-server URL") << u"https://cdn.example/a.mkv?token=x"_s;
    // The IPv6 bracket is never closed, so the host is invalid.
    QTest::addRow("does not parse") << u"http://[::1/api/v1/stream?path=a"_s;
    QTest::addRow("empty") << QString();
}

void TestStreamAccess::urlsThatComeBackUnchanged()
{
    QFETCH(QString, url);
    // The placeholder is filled in here because the data slot runs before init has created the
    // servers whose address it needs.
    url.replace(u"{friend}"_s, _fixture->servers.friendServer.url(Address::Public));
    signInAndLoad();
    // The added leading space shows that trimming happens even when nothing else changes; the
    // empty row thus sends one space and expects an empty string.
    QCOMPARE(awaitTask(ReelmondeServerStreamAccess::withFreshToken(u" "_s + url)), url);
    QVERIFY(home().requests(Address::Lan).isEmpty());
}

void TestStreamAccess::urlWithoutPathGetsOnlyTheNewToken()
{
    signInAndLoad();
    // With no path there is nothing to rebuild from, so only the token's value is replaced, in its
    // old position. The public address stays although the LAN one answers, and start=5 and x=a+b
    // keep their order and encoding.
    const QString kept = fileUrl(Address::Public, u"/api/v1/hls/index.m3u8", u"token=old&start=5&x=a+b"_s);
    const QString fresh = awaitTask(ReelmondeServerStreamAccess::withFreshToken(kept));
    QCOMPARE(fresh,
             fileUrl(Address::Public, u"/api/v1/hls/index.m3u8",
                     u"token="_s + formEncode(issuedToken()) + u"&start=5&x=a+b"_s));
}

void TestStreamAccess::metadataWithTheUrlsOwnToken()
{
    signInAndLoad();
    const QString token = tokenInUse();
    const QString url = fileUrl(Address::Lan, u"/api/v1/web-stream",
                                u"path="_s + formEncode(firstFile().path) + u"&token="_s + token);
    const std::optional<QJsonObject> metadata = awaitTask(ReelmondeServerStreamAccess::fetchMediaMetadata(url));
    // Falling back to an empty object turns a missing result into a failed comparison instead of a
    // read from an empty optional.
    QCOMPARE(metadata.value_or(QJsonObject()), MediaServerDouble::metadataOf(firstFile()));
    // One request, on the URL's own address with its own token, and nothing else: no check, no site.
    const QList<RecordedRequest> sent = home().requests(Address::Lan);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).path, u"/api/v1/media/metadata"_s);
    // The list is compared in order, so an extra parameter or a swapped pair fails as well.
    QCOMPARE(sent.at(0).query,
             (QList<std::pair<QString, QString>> {{u"path"_s, firstFile().path}, {u"token"_s, token}}));
    // Qt's network layer adds a default user agent of its own; the client's is never set here.
    QVERIFY(!sent.at(0).header("User-Agent").startsWith("Reelmonde/"));
    QVERIFY(!sent.at(0).hasHeader("Authorization"));
    QVERIFY(!sent.at(0).hasHeader("Content-Type"));
    QVERIFY(!sent.at(0).hasHeader("Accept"));
    QVERIFY(_fixture->site.requests().isEmpty());
}

void TestStreamAccess::metadataWithoutATokenAsksTheServersToken()
{
    signInAndLoad();
    const QString url = fileUrl(Address::Lan, u"/api/v1/stream", u"path="_s + formEncode(firstFile().path));
    const std::optional<QJsonObject> metadata = awaitTask(ReelmondeServerStreamAccess::fetchMediaMetadata(url));
    QCOMPARE(metadata.value_or(QJsonObject()), MediaServerDouble::metadataOf(firstFile()));
    const QList<RecordedRequest> asked = home().requestsTo(Address::Lan, u"/media/metadata");
    // A count of one means that no attempt without a token came before the one carrying the
    // server's token.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).queryValue(u"token"_s), issuedToken());
}

void TestStreamAccess::metadataTriesTheUrlsOwnTokenFirst()
{
    signInAndLoad();
    const QString url
        = fileUrl(Address::Lan, u"/api/v1/stream", u"path="_s + formEncode(firstFile().path) + u"&token=+stale+"_s);
    const std::optional<QJsonObject> metadata = awaitTask(ReelmondeServerStreamAccess::fetchMediaMetadata(url));
    QCOMPARE(metadata.value_or(QJsonObject()), MediaServerDouble::metadataOf(firstFile()));
    // The URL's own token (trimmed) is refused; the server's token, confirmed first, is taken.
    QStringList order;
    // Reduces the log to the two paths that matter, in order of arrival. Each metadata entry
    // carries its token, so a wrong token, a wrong order or a repeated attempt all change the
    // list.
    for (const RecordedRequest &request : home().requests(Address::Lan)) {
        if (request.path == u"/api/v1/media/metadata")
            order.append(u"metadata "_s + request.queryValue(u"token"_s));
        else if (request.path == u"/api/v1/auth/session")
            order.append(u"session check"_s);
    }
    QCOMPARE(order, (QStringList {u"metadata stale"_s, u"session check"_s, u"metadata "_s + issuedToken()}));
}

void TestStreamAccess::metadataFollowsTheServerToItsWorkingAddress()
{
    signInAndLoad();
    // An HLS URL from the public address, which refuses connections now, with a token the server dropped.
    const QString url = fileUrl(Address::Public, u"/api/v1/hls/index.m3u8",
                                u"path="_s + formEncode(firstFile().path) + u"&token=stale"_s);
    const std::optional<QJsonObject> metadata = awaitTask(ReelmondeServerStreamAccess::fetchMediaMetadata(url));
    QCOMPARE(metadata.value_or(QJsonObject()), MediaServerDouble::metadataOf(firstFile()));
    const QList<RecordedRequest> asked = home().requestsTo(Address::Lan, u"/media/metadata");
    // The LAN address sees a single request, already with the new token: the stale one is not
    // tried again there.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).queryValue(u"token"_s), issuedToken());
    QCOMPARE(asked.at(0).queryValue(u"path"_s), firstFile().path);
}

void TestStreamAccess::metadataFailuresGiveNone()
{
    signInAndLoad();
    const QString token = tokenInUse();
    const auto fetch
        = [](const QString &url) { return awaitTask(ReelmondeServerStreamAccess::fetchMediaMetadata(url)); };
    // A file the server does not know: its own token and the server's are refused alike.
    QVERIFY(!fetch(fileUrl(Address::Lan, u"/api/v1/stream", u"path=%2Fnone.mkv&token="_s + token)));
    QCOMPARE(home().requestsTo(Address::Lan, u"/media/metadata").size(), 2);
    // An answer whose metadata is not an object.
    home().clearRequests();
    // Status 200 and a true success flag are not enough: the metadata is the array [1], so the
    // result is empty, and the count below shows that the question is not repeated.
    home()
        .http(Address::Lan)
        .routeOnce("GET", u"/api/v1/media/metadata"_s,
                   ScriptedResponse::json(200, QByteArray(R"({"success":true,"metadata":[1]})")));
    QVERIFY(!fetch(fileUrl(Address::Lan, u"/api/v1/stream", u"path="_s + formEncode(firstFile().path))));
    QCOMPARE(home().requestsTo(Address::Lan, u"/media/metadata").size(), 1);
    // Not a file URL at all: nothing is asked.
    home().clearRequests();
    // Three ways to fail before any request: a subtitle form, a stream URL without a path, and a
    // URL that does not parse.
    QVERIFY(!fetch(fileUrl(Address::Lan, u"/api/v1/media/subtitle", u"path=a&index=1&token="_s + token)));
    QVERIFY(!fetch(fileUrl(Address::Lan, u"/api/v1/stream", u"token="_s + token)));
    QVERIFY(!fetch(u"http://[::1/api/v1/stream?path=a"_s));
    QVERIFY(home().requests(Address::Lan).isEmpty());
}

void TestStreamAccess::continuePlayLooksTheEntryUpAgain()
{
    signInAndLoad();
    // A saved URL of an older address, file name and token: the entry's files are asked for again.
    const QString saved = fileUrl(Address::Public, u"/api/v1/hls/index.m3u8", u"path=%2Fold%2Fname.mkv&token=old"_s);
    // Nothing of the saved URL survives. The HLS form becomes the plain stream form, the address
    // becomes the LAN one, and the path comes from the looked-up file instead of "/old/name.mkv".
    const std::optional<QString> url
        = awaitTask(ReelmondeServerStreamAccess::resolveContinuePlayUrl(u"serie"_s, firstFile().entryId, saved));
    QCOMPARE(url.value_or(QString()),
             fileUrl(Address::Lan, u"/api/v1/stream",
                     u"path="_s + formEncode(firstFile().path) + u"&token="_s + formEncode(issuedToken())));
    const QList<RecordedRequest> lookups = home().requestsTo(Address::Lan, u"/media-by-entry");
    QCOMPARE(lookups.size(), 1);
    // The id has to be sent as a JSON number, because toInteger gives 0 for a string.
    QCOMPARE(QJsonDocument::fromJson(lookups.at(0).body).object().value(u"entry_id").toInteger(), firstFile().entryId);

    // An entry no server has a file of.
    QVERIFY(!awaitTask(ReelmondeServerStreamAccess::resolveContinuePlayUrl(u"serie"_s, 999'999, QString())));
}

void TestStreamAccess::continuePlayWithoutAnEntryOrWithAnotherUrl()
{
    signInAndLoad();
    const QString saved = fileUrl(Address::Lan, u"/api/v1/stream", u"path=a&token=old"_s);
    // Entry id 0 means there is no entry, and the saved URL is then not used as a fallback even
    // though it is a media-server URL.
    QVERIFY(!awaitTask(ReelmondeServerStreamAccess::resolveContinuePlayUrl(u"serie"_s, 0, saved)));
    // A URL that is not the media server's is played as it was saved.
    const QString elsewhere = otherHost + u"/video.mp4"_s;
    QCOMPARE(awaitTask(ReelmondeServerStreamAccess::resolveContinuePlayUrl(u"serie"_s, firstFile().entryId,
                                                                           u" "_s + elsewhere)),
             std::optional(elsewhere));
    // The logs were not cleared between the two calls, so this covers both: neither asked the
    // server or the site anything.
    QVERIFY(home().requests(Address::Lan).isEmpty());
    QVERIFY(_fixture->site.requests().isEmpty());
}

void TestStreamAccess::continuePlayRetriesOnceAfterARefusedToken()
{
    signInAndLoad();
    const QString first = tokenInUse();
    // An empty first token would make the later "second differs from first" check pass without
    // proving a replacement.
    QVERIFY(!first.isEmpty());
    // The token passes its check and is withdrawn before the lookup.
    home().refuseNextLookup();
    const std::optional<QString> url
        = awaitTask(ReelmondeServerStreamAccess::resolveContinuePlayUrl(u"serie"_s, firstFile().entryId, QString()));
    const QString second = issuedToken();
    QVERIFY(second != first);
    QCOMPARE(url.value_or(QString()),
             fileUrl(Address::Lan, u"/api/v1/stream",
                     u"path="_s + formEncode(firstFile().path) + u"&token="_s + formEncode(second)));
    const QList<RecordedRequest> lookups = home().requestsTo(Address::Lan, u"/media-by-entry");
    // One refused lookup and one retry. Unlike the metadata requests, which put the token in the
    // query, lookups send it in the Authorization header.
    QCOMPARE(lookups.size(), 2);
    QCOMPARE(lookups.at(0).header("Authorization"), "Bearer " + first.toUtf8());
    QCOMPARE(lookups.at(1).header("Authorization"), "Bearer " + second.toUtf8());
    // The refused token was forgotten and one new token issued and kept.
    QVERIFY(!home().accepts(first));
    // Obtaining the first token is not counted, because tokenInUse cleared the site's log after
    // it.
    QCOMPARE(_fixture->siteRequests(u"/media-servers/nas-token"), 1);
    // The registry's key is the server id with "nas:" in front.
    QCOMPARE(ReelmondeServerRegistry::heldToken(u"nas:srv-home"_s), second);
}

void TestStreamAccess::continuePlaySkipsFilesOnOtherHosts()
{
    signInAndLoad();
    // The only match points to a different host, so once it is skipped nothing is left to play and
    // the result is empty.
    home()
        .http(Address::Lan)
        .routeOnce("POST", u"/api/v1/media-by-entry"_s,
                   ScriptedResponse::json(200, QByteArray(R"({"success":true,"matches":[
                                            {"playUrl":"http://127.0.0.1:1/api/v1/stream?path=x"}]})")));
    // The message must be announced before the call that logs it, and its text must match exactly.
    // Qt Test also fails the test if the warning never arrives.
    QTest::ignoreMessage(QtWarningMsg, "Media server srv-home named a file on another host; it is skipped");
    QVERIFY(
        !awaitTask(ReelmondeServerStreamAccess::resolveContinuePlayUrl(u"serie"_s, firstFile().entryId, QString())));
}

// The class is declared in a source file instead of a header, so the moc output has to be included
// after it.
REELMONDE_GUILESS_TEST_CASE(TestStreamAccess)
#include "test_stream_access.moc"
