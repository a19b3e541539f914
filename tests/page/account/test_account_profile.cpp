/*
 * Runs the account page's controller against an in-process sample site and checks what the user
 * sees and what the site receives. Each test builds its own AccountFixture, signs in, opens the
 * page in viewing or editing mode and compares the fixture's step log, which records questions,
 * loader changes, requests, messages and closing in the order they happen. Stored member data has
 * to be set before signing in, scripted answers before the request that meets them, and dialog
 * answers before the action that asks. Where a test looks at one action only, it clears the log
 * just before it.
 */
#include "account_fixture.h"
#include "support/test_case.h"

#include "core/user_preferences.h"
#include "generated/s.h"
#include "support/fail_on_warnings.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace profile_images;
using Picture = AccountProfileController::Picture;
// QTest::addColumn and QFETCH keep cells by meta type, and addColumn does not compile for a type
// unknown to Qt's meta-object system, so both column types are declared here.
Q_DECLARE_METATYPE(ScriptedResponse)
Q_DECLARE_METATYPE(std::optional<ScriptedResponse>)

// The account page's logic against the sample site: the e-mail rule, what a save sends and in which order,
// the ticket-cost questions, pictures, refusals, the password change, the deletion, and the editing mode's
// hold on the back action.
class TestAccountProfile : public QObject
{
    Q_OBJECT

private:
    // Reads the texts that initTestCase loads. Qt Test runs that slot before the data functions
    // too, so they may call this, but a static initialiser may not.
    static const S &s() { return *S::current(); }
    // Must match the logged entry character for character, number and blank included, because the
    // tests compare whole lists of steps.
    static QString errorSnack(const QString &text) { return u"snack -1 "_s + text; }
    static QString successSnack(const QString &text) { return u"snack 1 "_s + text; }

private Q_SLOTS:
    // Some expectations are written out in English, such as "Spain" and " years" in
    // fieldsFromTheMember, so another language here breaks them.
    void initTestCase() { S::load(u"en"_s); }
    // Qt Test calls init before each data row, not just once per function, so the warning rule is
    // set again for every row.
    void init() { failOnUnexpectedWarnings(); }

    void emailRule_data()
    {
        QTest::addColumn<QString>("email");
        // An empty text means the address is accepted; emailRule chooses its branch by it.
        QTest::addColumn<QString>("error");
        QTest::newRow("plain") << u"a.b@c.de"_s << QString();
        QTest::newRow("dots, hyphen, underscore, three labels") << u"a-b_c.d@x-y.example.org"_s << QString();
        QTest::newRow("no dot after the at") << u"a@b"_s << s().textfieldMailError();
        // One letter after the last dot is too few, while the two of "de" in the first row are
        // enough.
        QTest::newRow("one-letter last label") << u"a@b.c"_s << s().textfieldMailError();
        QTest::newRow("a letter beyond ASCII") << u"ä@b.de"_s << s().textfieldMailError();
        // Shows that the page does not trim the address itself, so callers have to do it before
        // setEmail.
        QTest::newRow("a trailing blank, untrimmed") << u"a@b.de "_s << s().textfieldMailError();
        // The rule holds for the whole text, not for one of its lines.
        QTest::newRow("a trailing line feed") << u"a@b.de\n"_s << s().textfieldMailError();
        // Here the valid address is the first line, in the next row the last. A pattern whose
        // anchors match at line breaks would let both through.
        QTest::newRow("a second line") << u"a@b.de\nx@y.org"_s << s().textfieldMailError();
        QTest::newRow("a leading line") << u"x\na@b.de"_s << s().textfieldMailError();
        // An empty address has a message of its own, so it must be told apart from a malformed
        // one.
        QTest::newRow("empty") << QString() << s().textfieldMailEmpty();
    }

    void emailRule()
    {
        QFETCH(QString, email);
        QFETCH(QString, error);
        AccountFixture f;
        f.signIn();
        AccountProfileController *page = f.open(true);
        page->setEmail(email);
        // The fixture's save returns whether the save succeeded, so the outcome can be checked
        // straight after it.
        const bool saved = f.save();
        QCOMPARE(page->emailError(), error);
        if (error.isEmpty()) {
            QVERIFY(saved);
            QCOMPARE(f.member(1).email, email.trimmed());
            return;
        }
        QVERIFY(!saved);
        // The log holds the message and nothing else: a refused address stops the save before the
        // loader appears.
        QCOMPARE(f.steps, QStringList {errorSnack(s().messageGeneralError())});
        QVERIFY(f.site.requests().isEmpty());
        QVERIFY(page->editing());
    }

    void saveSendsTheFieldsInOrder_data()
    {
        QTest::addColumn<bool>("clear");
        // The list is compared by position, so a field that moves in the request fails the test as
        // much as a wrong value does.
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("every field set") << false
                                         << QStringList {u"user_email=new@example.org"_s,
                                                         u"user_url=https://blog.example.org"_s,
                                                         u"display_name=Cinéfilo"_s,
                                                         u"description=Films from Madrid"_s,
                                                         u"country=PT"_s,
                                                         u"birthdate=1990-03-07"_s,
                                                         u"marketing_consent=true"_s};
        // An emptied description goes as "" so that the site clears it, as the website and birth date do.
        QTest::newRow("emptied fields are sent empty") << true
                                                       << QStringList {u"user_email=new@example.org"_s,
                                                                       u"user_url="_s,
                                                                       u"display_name=Cinéfilo"_s,
                                                                       u"description="_s,
                                                                       u"country="_s,
                                                                       u"birthdate="_s,
                                                                       u"marketing_consent=false"_s};
    }

    // Stores old values first, so that a field which comes out right must have come from the edit
    // and not from what the page loaded.
    void saveSendsTheFieldsInOrder()
    {
        QFETCH(bool, clear);
        QFETCH(QStringList, fields);
        AccountFixture f;
        SampleSite::Member &member = f.member(1);
        member.description = u"Old text"_s;
        member.website = u"https://old.example.org"_s;
        member.birthdate = u"1980-01-01"_s;
        // The clearing row starts without a country because the steps below never reset one; the
        // field is still expected in the request, as "country=".
        member.country = clear ? QString() : u"ES"_s;
        f.signIn();
        AccountProfileController *page = f.open(false);
        page->startEditing();
        // Trimmed here because the page refuses an address with blanks around it. Description and
        // website are handed over with their blanks and are expected without them.
        page->setEmail(u" new@example.org"_s.trimmed());
        if (clear) {
            // Three blanks count as an empty description, so the request must carry
            // "description=".
            page->setDescription(u"   "_s);
            page->setWebsite(QString());
            page->clearBirthdate();
        } else {
            page->setDescription(u"  Films from Madrid "_s);
            page->setWebsite(u" https://blog.example.org "_s);
            page->setBirthdateFromPicker(QDate(1990, 3, 7));
            page->setMarketingConsent(true);
            // The country dialog takes its answer from this queue, so the answer has to be there
            // before chooseCountry is called.
            f.answers.push_back(QVariantMap {{u"code"_s, u"PT"_s}});
            page->chooseCountry();
            // The choice arrives through the event loop, so the code is polled; saving earlier
            // could still send "ES".
            QTRY_COMPARE(page->countryCode(), u"PT"_s);
        }
        // Drops the entries from opening the page and choosing the country, so that the full
        // comparison below covers the save alone.
        f.steps.clear();
        QVERIFY(f.save());
        QCOMPARE(f.lastForm(u"/user/update"), fields);
        QCOMPARE(f.steps,
                 (QStringList {u"loader on"_s, u"POST /user/update"_s, u"loader off"_s,
                               successSnack(s().messageUpdateSuccess())}));
        QVERIFY(f.requests(u"/user/cover").isEmpty());
        // The page shows what the site stored, in viewing mode; the member and its cached copy hold it too.
        QVERIFY(!page->editing());
        QCOMPARE(page->description(), clear ? QString() : u"Films from Madrid"_s);
        QCOMPARE(page->birthdate(), clear ? QString() : u"1990-03-07"_s);
        QCOMPARE(page->countryCode(), clear ? QString() : u"PT"_s);
        QCOMPARE(f.state->currentUser().description, page->description());
        const QString cached = UserPreferences().getCachedUserText().value_or(QString());
        // The cached text is compact JSON, without a blank after the colon. In the clearing row
        // the key must still be there with an empty value: "birthdate":"".
        QVERIFY(cached.contains(u"\"birthdate\":\""_s + page->birthdate() + u'"'));
    }

    void costQuestions_data()
    {
        QTest::addColumn<bool>("storedAvatar");
        QTest::addColumn<bool>("newCover");
        QTest::addColumn<bool>("newAvatar");
        QTest::addColumn<QVariantList>("answers");
        // These are the first entries of the log and not necessarily all of them; a successful
        // save logs more after the last one listed.
        QTest::addColumn<QStringList>("steps");
        const QString cover = s().profileCoverChange();
        const QString avatar = s().profileAvatarChange();
        QTest::newRow("new cover, confirmed")
            << false << true << false << QVariantList {true}
            << QStringList {u"ask "_s + cover, u"loader on"_s, u"POST /user/cover"_s, u"POST /user/update"_s};
        QTest::newRow("new cover, declined: nothing sent, no message")
            << false << true << false << QVariantList {false} << QStringList {u"ask "_s + cover};
        // Both questions come before the loader, so a "no" to the second still stops the cover
        // upload. The new avatar has no request of its own: it travels inside the update.
        QTest::newRow("new cover and a replaced avatar: cover first, cover sent first")
            << true << true << true << QVariantList {true, true}
            << QStringList {u"ask "_s + cover, u"ask "_s + avatar, u"loader on"_s, u"POST /user/cover"_s,
                            u"POST /user/update"_s};
        QTest::newRow("replaced avatar, declined")
            << true << false << true << QVariantList {false} << QStringList {u"ask "_s + avatar};
        // With no stored avatar there is nothing to replace, so the save must go through with an
        // empty answer queue.
        QTest::newRow("first avatar: no question")
            << false << false << true << QVariantList {} << QStringList {u"loader on"_s, u"POST /user/update"_s};
    }

    void costQuestions()
    {
        QFETCH(bool, storedAvatar);
        QFETCH(bool, newCover);
        QFETCH(bool, newAvatar);
        QFETCH(QVariantList, answers);
        QFETCH(QStringList, steps);
        AccountFixture f;
        // The address has to be on the member before signing in, since the page takes its stored
        // picture from the signed-in member. It is what turns a new avatar into a replacement.
        if (storedAvatar)
            f.member(1).avatarUrl = f.site.origin().toString() + u"/sample-media/avatar/1"_s;
        f.signIn();
        AccountProfileController *page = f.open(true);
        const QString picture = f.pictureFile(u"picture.jpg"_s, encoded(blocks(300, 200), "jpg", 90));
        if (newCover)
            f.pick(Picture::Cover, picture);
        if (newAvatar)
            f.pick(Picture::Avatar, picture);
        // Picking goes through the file dialog, which is logged as well; without clearing, the
        // list would not begin with the question.
        f.steps.clear();
        for (const QVariant &answer : answers)
            f.answers.push_back(answer);
        // A single "no" makes the whole save fail, whichever question it answers.
        const bool declined = answers.contains(false);
        QCOMPARE(f.save(), !declined);
        // Cuts the log to the length of the expected list. For "new cover, confirmed" that is the
        // first four entries.
        QCOMPARE(f.steps.mid(0, steps.size()), steps);
        if (declined) {
            // After a "no" the log must end at the question, which rules out a loader, a request
            // or a message following it. The picks stay, so the user can save again.
            QCOMPARE(f.steps.size(), steps.size());
            QVERIFY(page->editing());
            QCOMPARE(page->coverPicked(), newCover);
            QCOMPARE(page->avatarPicked(), newAvatar);
        }
    }

    // Follows one page through five saves. A paid cover or a paid avatar replacement silences its
    // own question for later saves, each kind separately.
    void questionsAreAskedUntilAChargeWentThrough()
    {
        AccountFixture f;
        f.signIn();
        AccountProfileController *page = f.open(true);
        const QString picture = f.pictureFile(u"picture.jpg"_s, encoded(blocks(300, 200), "jpg", 90));
        // Keeps only the questions of the log, and covers everything since the last clearing.
        const auto asked = [&f] { return f.steps.filter(QRegularExpression(u"^ask "_s)); };

        // Two covers on one page: the question before the first only.
        f.pick(Picture::Cover, picture);
        // One answer for two cover saves: the second must get by without asking.
        f.answers.push_back(true);
        QVERIFY(f.save());
        page->startEditing();
        f.pick(Picture::Cover, picture);
        f.steps.clear();
        QVERIFY(f.save());
        QVERIFY(asked().isEmpty());

        // A first avatar goes without a question; replacing it asks once; after that success no more.
        page->startEditing();
        // The cover question has already been settled on this page, but that must not matter for
        // the avatar, whose first upload is free of questions for a different reason.
        f.pick(Picture::Avatar, picture);
        QVERIFY(f.save());
        QVERIFY(asked().isEmpty());
        page->startEditing();
        f.pick(Picture::Avatar, picture);
        f.answers.push_back(true);
        QVERIFY(f.save());
        // The log was last cleared before the second cover, so exactly one entry here covers three
        // saves: second cover, first avatar and replaced avatar.
        QCOMPARE(asked(), QStringList {u"ask "_s + s().profileAvatarChange()});
        page->startEditing();
        f.pick(Picture::Avatar, picture);
        f.steps.clear();
        QVERIFY(f.save());
        QVERIFY(asked().isEmpty());
        // Removing a picture never asks.
        page->startEditing();
        page->remove(Picture::Avatar);
        f.steps.clear();
        QVERIFY(f.save());
        QVERIFY(asked().isEmpty());
        // The removal goes as an extra field after the profile fields, in the same update request.
        QCOMPARE(f.lastForm(u"/user/update").constLast(), u"delete_avatar=true"_s);
        QCOMPARE(page->avatarUrl(), QString());
    }

    void picturesGoScaledUnderTheirNames_data()
    {
        // The enum travels as an int, which Qt Test can store without a declaration, and is cast
        // back in the test.
        QTest::addColumn<int>("picture");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("sentName");
        QTest::addColumn<QSize>("sentSize");
        // Scaling keeps the 3:2 shape: 3000 x 0.64 = 1920 and 2000 x 0.64 = 1280. The scaled copy
        // goes as PNG under a fixed name.
        QTest::newRow("3000 x 2000 cover")
            << int(Picture::Cover) << encoded(blocks(3000, 2000), "jpg", 100) << u"cover.png"_s << QSize(1920, 1280);
        // Noise at quality 5 makes a small JPEG but a large PNG, since PNG keeps every pixel. The
        // picked file then goes as it is, with its own name and the full 3000 x 2000.
        QTest::newRow("cover whose PNG would be larger")
            << int(Picture::Cover) << encoded(noise(3000, 2000), "jpg", 5) << u"picked.jpg"_s << QSize(3000, 2000);
        QTest::newRow("600 x 600 avatar")
            << int(Picture::Avatar) << encoded(blocks(600, 600), "jpg", 100) << u"avatar.png"_s << QSize(512, 512);
        // Already within the avatar's size, so it keeps its name and its 400 x 300 pixels; nothing
        // is enlarged.
        QTest::newRow("400 x 300 avatar")
            << int(Picture::Avatar) << encoded(blocks(400, 300), "jpg", 90) << u"picked.jpg"_s << QSize(400, 300);
    }

    void picturesGoScaledUnderTheirNames()
    {
        QFETCH(int, picture);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, sentName);
        QFETCH(QSize, sentSize);
        AccountFixture f;
        f.signIn();
        AccountProfileController *page = f.open(true);
        f.pick(Picture(picture), f.pictureFile(u"picked.jpg"_s, bytes));
        // Only the cover rows use this answer. The member has no avatar, so the avatar rows ask
        // nothing and leave it in the queue.
        f.answers.push_back(true);
        QVERIFY(f.save());
        const bool cover = Picture(picture) == Picture::Cover;
        // A cover has its own request, while an avatar is part of the update form, so the request
        // to look at depends on the picture.
        const QList<RecordedRequest> sent = f.requests(cover ? u"/user/cover" : u"/user/update");
        QCOMPARE(sent.size(), 1);
        const QList<SampleSiteAccount::FormPart> parts = SampleSiteAccount::formParts(sent.constFirst());
        // The picture is expected as the last part of the form, after any text fields.
        const SampleSiteAccount::FormPart &file = parts.constLast();
        QCOMPARE(file.name, cover ? u"cover"_s : u"avatar"_s);
        QCOMPARE(file.fileName, sentName);
        // Decodes the bytes that were sent, so the size is checked on the real upload and not on
        // what the page claims.
        QCOMPARE(QImage::fromData(file.body).size(), sentSize);
        // The page shows the picture the site stores now, served on loopback.
        const QString stored = cover ? page->coverUrl() : page->avatarUrl();
        QVERIFY(stored.startsWith(f.site.origin().toString() + u"/sample-media/"_s));
    }

    void pickingChecksTheFile_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QString>("snack");
        // The limit is inclusive: 5 x 1024 x 1024 = 5,242,880 bytes pass and 5,242,881 do not.
        QTest::newRow("exactly 5 MiB") << qsizetype(5'242'880) << QString();
        QTest::newRow("one byte more") << qsizetype(5'242'881) << s().messageMaxSizeUploadFiles();
        QTest::newRow("empty file") << qsizetype(0) << s().errorProcessingImage();
        // -1 means that no file is created; the test then picks a path that does not exist.
        QTest::newRow("missing file") << qsizetype(-1) << s().errorProcessingImage();
    }

    void pickingChecksTheFile()
    {
        QFETCH(qsizetype, size);
        QFETCH(QString, snack);
        AccountFixture f;
        // A stored avatar makes the remove button available, which lets the last check tell an
        // accepted pick from a refused one.
        f.member(1).avatarUrl = f.site.origin().toString() + u"/sample-media/avatar/1"_s;
        f.signIn();
        AccountProfileController *page = f.open(true);
        const QString path
            = size < 0 ? f.dir.filePath(u"gone.png"_s) : f.pictureFile(u"picked.png"_s, QByteArray(size, '\x01'));
        f.pick(Picture::Avatar, path);
        // A file that is not a picture is accepted when its size fits; only its preview stays empty.
        QCOMPARE(page->avatarPicked(), snack.isEmpty());
        QCOMPARE(f.snacks(), snack.isEmpty() ? QStringList() : QStringList {errorSnack(snack)});
        // An accepted pick takes the place of the stored picture and has no remove button. After a
        // refused one the stored avatar is still shown and can be removed.
        QCOMPARE(page->avatarRemovable(), !snack.isEmpty());
    }

    void picturesAndTheirRemoval()
    {
        AccountFixture f;
        f.member(1).avatarUrl = f.site.origin().toString() + u"/sample-media/avatar/1"_s;
        f.signIn();
        AccountProfileController *page = f.open(false);
        // Viewing: no remove button, a tap picks nothing.
        QVERIFY(!page->avatarRemovable());
        // Without the editing mode the call must return before it reaches the file dialog.
        page->pick(Picture::Avatar);
        QVERIFY(!f.steps.contains(u"file dialog"_s));

        page->startEditing();
        QVERIFY(page->avatarRemovable());
        QVERIFY(!page->coverRemovable());
        // This only marks the avatar for removal on the page. No request goes out, as the last
        // check of this test confirms.
        page->remove(Picture::Avatar);
        QCOMPARE(page->avatarUrl(), QString());
        QVERIFY(!page->avatarRemovable());
        f.pick(Picture::Avatar, f.pictureFile(u"new.jpg"_s, encoded(blocks(300, 300), "jpg", 90)));
        QVERIFY(page->avatarPicked());
        QVERIFY(!page->avatarRemovable());
        // The preview is not ready when the pick is accepted, so its size is polled.
        QTRY_COMPARE(page->avatarPreview().size(), QSize(300, 300));

        // While the dialog for one picture is open, the other opens nothing.
        page->pick(Picture::Cover);
        QVERIFY(page->picking());
        f.steps.clear();
        page->pick(Picture::Avatar);
        QVERIFY(f.steps.isEmpty());
        // Nor is anything saved before the picked file has been read.
        page->save();
        QVERIFY(f.steps.isEmpty());
        // Closing the dialog without a choice ends the picking state and leaves the cover as it
        // was.
        f.openPick->dismiss();
        QTRY_VERIFY(!page->picking());
        QVERIFY(!page->coverPicked());

        // "No" in the question drops every change, the picked picture and the removal mark included.
        f.answers.push_back(u"discard"_s);
        page->cancelEditing();
        QTRY_VERIFY(!page->editing());
        QVERIFY(!page->avatarPicked());
        // The signed-in member kept its avatar address all along, and the page goes back to that
        // once the removal mark is dropped.
        QCOMPARE(page->avatarUrl(), f.state->currentUser().avatarUrl);
        QVERIFY(f.site.requests().isEmpty());
    }

    void coverRefusedForLackOfTickets_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::newRow("the site's refusal")
            << ScriptedResponse::error(402, "profile_cover_not_enough_tickets", "Not enough tickets");
        // The page's text must be chosen by the code, since the site's own message is empty here.
        QTest::newRow("the same code with an empty message")
            << ScriptedResponse::json(402, QByteArray(R"({"code":"profile_cover_not_enough_tickets","message":""})"));
    }

    void coverRefusedForLackOfTickets()
    {
        QFETCH(ScriptedResponse, answer);
        AccountFixture f;
        f.signIn(u"kinofan"_s);
        f.site.route("POST", SiteDouble::apiPath(u"/user/cover"), answer);
        AccountProfileController *page = f.open(true);
        f.pick(Picture::Cover, f.pictureFile(u"cover.jpg"_s, encoded(blocks(300, 200), "jpg", 90)));
        f.answers.push_back(true);
        // The cover goes first, so its refusal ends the save before the update: no profile field
        // is stored, and the picked cover stays for another try.
        QVERIFY(!f.save());
        QCOMPARE(f.snacks(), QStringList {errorSnack(s().errorProfileCoverNotEnoughTickets())});
        QVERIFY(f.requests(u"/user/update").isEmpty());
        QVERIFY(page->editing());
        QVERIFY(page->coverPicked());
    }

    void refusedUpdateAfterAStoredCoverDoesNotChargeItTwice()
    {
        AccountFixture f;
        f.member(1).avatarUrl = f.site.origin().toString() + u"/sample-media/avatar/1"_s;
        f.signIn();
        // Only the first update is refused; the second save has to reach the sample site's own
        // handling to succeed. The cover request is not scripted, so the cover is stored and
        // charged at once.
        f.site.routeOnce("POST", SiteDouble::apiPath(u"/user/update"),
                         ScriptedResponse::error(402, "profile_avatar_not_enough_tickets", "Not enough tickets"));
        AccountProfileController *page = f.open(true);
        const QString picture = f.pictureFile(u"picked.jpg"_s, encoded(blocks(300, 200), "jpg", 90));
        f.pick(Picture::Cover, picture);
        f.pick(Picture::Avatar, picture);
        // Taken in the order of the questions: cover first, then avatar.
        f.answers = {true, true};
        QVERIFY(!f.save());
        QCOMPARE(f.snacks(), QStringList {errorSnack(s().errorProfileAvatarNotEnoughTickets())});
        // The site keeps the cover: the member shows it, the box shows the stored one, the avatar stays picked.
        QVERIFY(page->editing());
        QVERIFY(!page->coverPicked());
        QVERIFY(page->avatarPicked());
        QVERIFY(!f.state->currentUser().coverUrl.isEmpty());
        QCOMPARE(page->coverUrl(), f.state->currentUser().coverUrl);
        // One row so far, the cover's: the refused update must not have charged the avatar.
        QCOMPARE(f.account->ledger.size(), 1);

        f.steps.clear();
        // One answer is enough this time. The cover is no longer picked, so only the avatar is
        // asked about, and the update follows the loader with no cover upload between them.
        f.answers = {true};
        QVERIFY(f.save());
        QCOMPARE(f.steps.mid(0, 3),
                 (QStringList {u"ask "_s + s().profileAvatarChange(), u"loader on"_s, u"POST /user/update"_s}));
        // One cover charge only; the avatar's charge came with the second, successful update.
        QCOMPARE(f.requests(u"/user/cover").size(), 1);
        QStringList charges;
        for (const SampleSiteAccount::LedgerRow &row : f.account->ledger)
            charges.append(row.reference);
        QCOMPARE(charges, (QStringList {u"reelmonde_profile_cover"_s, u"reelmonde_profile_avatar"_s}));
    }

    void failuresOfTheSave_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("snack");
        QTest::newRow("server error") << ScriptedResponse::error(500, "internal", "Boom") << s().errorApiServer();
        // This row ends only through the short upload time-outs that the test sets; the site never
        // answers.
        QTest::newRow("time-out: the site hangs") << ScriptedResponse::hang() << s().errorApiNetwork();
        QTest::newRow("connection reset") << ScriptedResponse::reset() << s().errorApiNetwork();
        // A status of 200 is not enough: a body that is not JSON counts as a network error, not as
        // success.
        QTest::newRow("no JSON") << ScriptedResponse::raw(200, "<html>", "text/html") << s().errorApiNetwork();
    }

    void failuresOfTheSave()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, snack);
        AccountFixture f;
        f.signIn();
        // Set before the save starts, so that the hanging row is over after a fraction of a
        // second.
        ReelmondeApi::setUploadTimeouts({200ms, 200ms});
        f.site.route("POST", SiteDouble::apiPath(u"/user/update"), answer);
        // Only the rows that get no answer log this warning. Announcing it for the others would
        // fail them, because Qt Test reports an announced message that never comes.
        if (answer.behaviour == ScriptedResponse::Behaviour::Reset
            || answer.behaviour == ScriptedResponse::Behaviour::Hang)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/user/update failed without an answer"_s));
        AccountProfileController *page = f.open(true);
        page->setDescription(u"Kept after the failure"_s);
        QVERIFY(!f.save());
        QCOMPARE(f.snacks(), QStringList {errorSnack(snack)});
        QVERIFY(page->editing());
        QCOMPARE(page->description(), u"Kept after the failure"_s);
        QVERIFY(!f.kit.loaderVisible());
    }

    void pageClosedDuringTheSave()
    {
        AccountFixture f;
        f.signIn();
        f.site.route("POST", SiteDouble::apiPath(u"/user/update"), SampleSite::ok({}).after(300ms));
        f.open(true);
        // Calls the page directly, because the fixture's save would wait for the outcome and the
        // page has to be closed while the request is still open.
        f.page->save();
        // Makes sure the request has reached the site; otherwise the page could be gone before
        // anything was sent.
        QVERIFY(f.site.waitForRequests(1));
        QVERIFY(f.kit.loaderVisible());
        f.page.reset();
        QTRY_VERIFY(!f.kit.loaderVisible());
        // The answer is held back for 300 ms, so 400 ms give it time to arrive and show that it
        // brings up no message once the page is gone.
        letTimePass(400);
        QVERIFY(f.snacks().isEmpty());
    }

    void passwordChecks_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("snack");
        // Missing fields are reported before anything else is compared.
        QTest::newRow("empty current, the others filled")
            << QStringList {u""_s, u"secret1"_s, u"secret1"_s} << s().errorAuthMissingFields();
        QTest::newRow("empty confirmation")
            << QStringList {u"old"_s, u"secret1"_s, u""_s} << s().errorAuthMissingFields();
        // The confirmation is equal, so only the length can be the cause. Six characters are
        // enough, as passwordChangeSentAsTyped shows.
        QTest::newRow("five characters, confirmation equal")
            << QStringList {u"old"_s, u"12345"_s, u"12345"_s} << s().errorAuthInvalidPassword();
        QTest::newRow("mismatch") << QStringList {u"old"_s, u"secret1"_s, u"secret2"_s} << s().passwordMismatch();
    }

    void passwordChecks()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, snack);
        AccountFixture f;
        f.signIn();
        AccountProfileController *page = f.open(false);
        QVERIFY(!page->changePassword(typed.at(0), typed.at(1), typed.at(2)));
        QCOMPARE(f.steps, QStringList {errorSnack(snack)});
        // Gives a request that was merely queued the time to reach the site, so that the empty
        // list below means something.
        letTimePass(20);
        QVERIFY(f.site.requests().isEmpty());
    }

    void passwordChangeSentAsTyped()
    {
        AccountFixture f;
        f.signIn();
        AccountProfileController *page = f.open(false);
        const QString token = f.state->authToken();
        // Six blanks are long enough and do not count as empty, so this fails as soon as any step
        // trims the password.
        QVERIFY(page->changePassword(SampleSite::samplePassword.toString(), u"      "_s, u"      "_s));
        QTRY_COMPARE(f.snacks(), QStringList {successSnack(s().passwordChanged())});
        // Compared as raw text, so the order of the keys and the untouched blanks are both part of
        // the expectation.
        QCOMPARE(f.requests(u"/auth/change-password").constFirst().body,
                 R"({"current_password":"reelmonde-sample","new_password":"      "})");
        QCOMPARE(f.steps.mid(0, 3), (QStringList {u"loader on"_s, u"POST /auth/change-password"_s, u"loader off"_s}));
        // The sign-in stays as it was, and the new password signs in.
        QCOMPARE(f.state->authToken(), token);
        QVERIFY(awaitTask(ReelmondeApi::login(u"cinefilo"_s, u"      "_s)).value(u"success"_s).toBool());

        f.steps.clear();
        // True means only that the request was started. The site's refusal of the wrong password
        // comes later, as a message.
        QVERIFY(page->changePassword(u"wrong"_s, u"secret1"_s, u"secret1"_s));
        QTRY_COMPARE(f.snacks(), QStringList {errorSnack(s().errorAuthInvalidPassword())});
    }

    void lateAnswerAfterTheTimeOutIsDropped()
    {
        AccountFixture f;
        f.signIn();
        // The refusal comes after 400 ms but the page gives up after 100 ms, so it turns up when
        // the first attempt has long been reported as failed.
        f.site.routeOnce("POST", SiteDouble::apiPath(u"/auth/change-password"),
                         ScriptedResponse::error(400, "invalid_password", "Wrong").after(400ms));
        AccountProfileController *page = f.open(false);
        page->setRequestTimeout(100ms);
        QVERIFY(page->changePassword(u"old"_s, u"secret1"_s, u"secret1"_s));
        QTRY_COMPARE(f.snacks(), QStringList {errorSnack(s().errorApiNetwork())});
        QVERIFY(!f.kit.loaderVisible());
        // Back to a generous limit, so that the second attempt cannot time out as well.
        page->setRequestTimeout(5s);
        QVERIFY(page->changePassword(SampleSite::samplePassword.toString(), u"secret1"_s, u"secret1"_s));
        QTRY_COMPARE(f.snacks().size(), 2);
        // Waits past the 400 ms of the first answer. Were it not dropped, a third message about a
        // wrong password would follow the success.
        letTimePass(500);
        QCOMPARE(f.snacks(), (QStringList {errorSnack(s().errorApiNetwork()), successSnack(s().passwordChanged())}));
    }

    void deletion_data()
    {
        QTest::addColumn<QString>("password");
        // An empty optional leaves the request to the sample site, which checks the password
        // itself; a filled one replaces its answer.
        QTest::addColumn<std::optional<ScriptedResponse>>("answer");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("right password") << SampleSite::samplePassword.toString() << std::optional<ScriptedResponse>()
                                        << successSnack(s().messageDeleteAccountSuccess()) << true;
        QTest::newRow("wrong password") << u"wrong"_s << std::optional<ScriptedResponse>()
                                        << errorSnack(s().errorAuthInvalidPassword()) << false;
        QTest::newRow("no answer") << SampleSite::samplePassword.toString()
                                   << std::optional<ScriptedResponse>(ScriptedResponse::reset())
                                   << errorSnack(s().errorApiNetwork()) << false;
        QTest::newRow("an answer that is not JSON")
            << SampleSite::samplePassword.toString()
            << std::optional<ScriptedResponse>(ScriptedResponse::raw(200, "<html>", "text/html"))
            << errorSnack(s().errorApiNetwork()) << false;
    }

    void deletion()
    {
        QFETCH(QString, password);
        QFETCH(std::optional<ScriptedResponse>, answer);
        QFETCH(QString, snack);
        QFETCH(bool, deleted);
        AccountFixture f;
        f.signIn();
        if (answer)
            f.site.route("POST", SiteDouble::apiPath(u"/auth/delete-account"), *answer);
        if (answer && answer->behaviour == ScriptedResponse::Behaviour::Reset)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/auth/delete-account failed without an answer"_s));
        // Puts the router on the account page first, so that the end of the test can tell staying
        // there from being sent to the login page.
        awaitTask(f.router->goTo(u"/account-profile"_s));
        AccountProfileController *page = f.open(false);
        // Returns true even when the deletion fails later; it is false only if no request is
        // started, as in deletionNeedsThePassword.
        QVERIFY(page->deleteAccount(password));
        QTRY_COMPARE(f.snacks(), QStringList {snack});
        // The change to the login page may come after the message, so it is polled as well.
        if (deleted)
            QTRY_COMPARE(f.router->location(), u"/login"_s);
        QCOMPARE(f.state->isSignedIn(), !deleted);
        QCOMPARE(f.state->authToken().isEmpty(), deleted);
        // The sample site starts with three members, and only a successful deletion takes one
        // away.
        QCOMPARE(f.sample.members.size(), deleted ? 2 : 3);
        QVERIFY(!f.kit.loaderVisible());
        if (!deleted)
            QCOMPARE(f.router->location(), u"/account-profile"_s);
    }

    void deletionNeedsThePassword()
    {
        AccountFixture f;
        f.signIn();
        AccountProfileController *page = f.open(false);
        // The missing password is noticed on the spot, so the message is already logged when the
        // call returns.
        QVERIFY(!page->deleteAccount(QString()));
        QCOMPARE(f.steps, QStringList {errorSnack(s().fieldRequired())});
        QVERIFY(f.site.requests().isEmpty());
    }

    void backWhileEditing_data()
    {
        QTest::addColumn<bool>("editing");
        // An invalid QVariant means that no question is expected, and the test then queues no
        // answer.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("stillEditing");
        QTest::newRow("viewing: closes at once") << false << QVariant() << false << true << false;
        QTest::newRow("editing, no: discards and closes") << true << QVariant(u"discard"_s) << false << true << false;
        QTest::newRow("editing, yes: saves and closes") << true << QVariant(u"save"_s) << false << true << false;
        // A failed save keeps the page open in editing mode with every change.
        QTest::newRow("editing, yes, the save fails") << true << QVariant(u"save"_s) << true << false << true;
    }

    void backWhileEditing()
    {
        QFETCH(bool, editing);
        QFETCH(QVariant, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, closed);
        QFETCH(bool, stillEditing);
        AccountFixture f;
        f.signIn();
        if (saveFails)
            f.site.route("POST", SiteDouble::apiPath(u"/user/update"), ScriptedResponse::error(500, "x", "x"));
        AccountProfileController *page = f.open(editing);
        // Set in the viewing row too: it is the editing mode that makes the page ask, not a
        // changed field.
        page->setDescription(u"Changed"_s);
        if (answer.isValid())
            f.answers.push_back(answer);
        page->requestBack();
        QTRY_VERIFY(!page->asking());
        // A close that is still waiting in the event loop gets time to be logged; without the
        // pause, a page that wrongly closes could go unnoticed.
        letTimePass(20);
        QCOMPARE(f.steps.contains(u"closed"_s), closed);
        QCOMPARE(page->editing(), stillEditing);
        // The question must appear exactly in the rows that start in editing mode.
        QCOMPARE(f.steps.contains(u"ask "_s + s().dialogWarningTitle()), editing);
        // Saving from the question shows no blocking loader.
        QVERIFY(!f.steps.contains(u"loader on"_s));
        if (stillEditing)
            QCOMPARE(page->description(), u"Changed"_s);
    }

    void crossAsksEvenWithoutChanges()
    {
        AccountFixture f;
        f.signIn();
        AccountProfileController *page = f.open(false);
        page->startEditing();
        f.answers.push_back(u"discard"_s);
        page->cancelEditing();
        QTRY_VERIFY(!page->editing());
        // The whole log is the one question: cancelling leaves the editing mode without a request
        // and, unlike going back, without closing the page.
        QCOMPARE(f.steps, QStringList {u"ask "_s + s().dialogWarningTitle()});
    }

    void fieldsFromTheMember()
    {
        AccountFixture f;
        SampleSite::Member &member = f.member(1);
        member.birthdate = u"1990-03-07"_s;
        // Stored in lower case on purpose of the lookup: "es" must still give Spain's name and
        // flag.
        member.country = u"es"_s;
        f.signIn();
        AccountProfileController *page = f.open(false);
        QCOMPARE(page->username(), u"cinefilo"_s);
        QCOMPARE(page->birthdateText(), u"07/03/1990"_s);
        const QDate today = QDate::currentDate();
        // Takes one year off while this year's 7 March is still to come. In a year Y the age is Y
        // - 1991 up to 6 March and Y - 1990 from the 7th on.
        const int age = today.year() - 1990 - (today < QDate(today.year(), 3, 7) ? 1 : 0);
        QCOMPARE(page->ageText(), QString::number(age) + u" years"_s);
        QCOMPARE(page->countryName(), u"Spain"_s);
        QCOMPARE(page->countryFlag(), u"🇪🇸"_s);
        // The latest birth date on offer is 1 January fourteen years back, whatever the day: in
        // 2024 that is 1 January 2010.
        QCOMPARE(AccountProfileController::birthdateLastDay(), QDate(today.year() - 14, 1, 1));

        member.country = u"XQ"_s;
        member.birthdate = u"sometime"_s;
        // Changing the sample member does not reach the open page by itself. Signing in again
        // renews the signed-in member, and loadFields then copies it into the fields.
        f.signIn();
        page->loadFields();
        QCOMPARE(page->countryName(), QString());
        QCOMPARE(page->countryFlag(), QString());
        // A date that cannot be read is shown as stored, and the age falls back to a question
        // mark; an unknown country gives empty texts.
        QCOMPARE(page->birthdateText(), u"sometime"_s);
        QCOMPARE(page->ageText(), u"? years"_s);
    }
};

// The generated moc file has to be included after the class, because a class with Q_OBJECT defined
// in a .cpp file gets its meta-object code no other way.
REELMONDE_TEST_CASE(TestAccountProfile)
#include "test_account_profile.moc"
