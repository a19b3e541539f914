/*
 * Drives a client process with text commands and checks the outcome from two sides: the lines the
 * client prints, and the records the site double keeps in the test's own process. The double can
 * therefore be read directly, while whatever the client does must be waited for. The secure store
 * outlives a client, so the token has to be removed between the first client and the second, which
 * must begin at the sign-in page.
 */
#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "support/profile_image_fixtures.h"

#include "api/reelmonde_api.h"
#include "core/reelmonde_secure_storage.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_account.h"
#include "doubles/site/sample_site_auth.h"
#include "generated/s.h"
#include "support/task_wait.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace profile_images;

// The account page of the real client against the sample site: a member signs in, edits the profile, picks
// an avatar through the file request and saves, then changes the password in its dialog and signs in with it.
class TestE2eAccount : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<E2eSampleSite> _e2e;
    QTemporaryDir _files;

    // Returns the answer whatever it is and logs one that isn't a "value" line. It fails nothing
    // itself: a caller that drops the result gets just the warning, and a later check has to catch
    // the miss.
    static QString expectValue(ClientProcess &client, const QString &line)
    {
        const QString answer = client.command(line);
        if (!answer.startsWith(u"value "_s))
            qWarning() << line << "->" << answer;
        return answer;
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    // Destroying the site also removes the token the walk left in the secure store.
    void cleanup() { _e2e.reset(); }

    void memberEditsTheProfileAndChangesThePassword()
    {
        const QString avatarPath = _files.filePath(u"me.jpg"_s);
        QFile avatarFile(avatarPath);
        QVERIFY(avatarFile.open(QIODevice::WriteOnly));
        // At 800 x 800 the picture is larger than the 512 x 512 checked later, so an unscaled
        // upload would fail the test.
        avatarFile.write(encoded(blocks(800, 800), "jpg", 100));
        avatarFile.close();

        const QString fresh = u"nueva-clave-2026"_s;
        {
            ClientProcess client;
            client.start(_e2e->origin());
            QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));

            QCOMPARE(client.command(u"go /account-profile"_s), u"value go /account-profile"_s);
            QVERIFY(client.waitForControl(u"editButton"_s));
            QCOMPARE(expectValue(client, u"click editButton"_s), u"value editButton clicked enabled"_s);
            QVERIFY(client.waitForControl(u"saveProfileButton"_s));
            // These answers are dropped; the three values are compared on the site after the save.
            expectValue(client, u"type emailFieldInput cine@example.org"_s);
            expectValue(client, u"type descriptionFieldInput Cine club de los jueves"_s);
            expectValue(client, u"type websiteFieldInput https://cine.example.org"_s);
            expectValue(client, u"click avatarControl"_s);
            // The client prints this line when it asks for a file, so the pick is sent after the
            // request exists.
            QTRY_VERIFY(client.lines().contains(u"file-dialog"_s));
            QCOMPARE(client.command(u"pick "_s + avatarPath), u"value pick "_s + avatarPath);
            // Save waits until the picked file has been read.
            QTRY_COMPARE(client.command(u"read saveProfileButton enabled"_s),
                         u"value saveProfileButton enabled true"_s);
            QCOMPARE(expectValue(client, u"click saveProfileButton"_s), u"value saveProfileButton clicked enabled"_s);
            // The expected text comes from this process's own S, which start() loaded in English,
            // so the client has to run in English too.
            QTRY_VERIFY_WITH_TIMEOUT(
                client.snacks().contains(u"snack success "_s + S::current()->messageUpdateSuccess()), 20000);

            // The site holds the values and the picture, scaled to 512 px; the page shows the stored avatar.
            const SampleSite::Member &member = _e2e->world().sample.members.constFirst();
            // Plain compares are enough here, since the success message has already been waited
            // for.
            QCOMPARE(member.email, u"cine@example.org"_s);
            QCOMPARE(member.description, u"Cine club de los jueves"_s);
            QCOMPARE(member.website, u"https://cine.example.org"_s);
            auto *account = _e2e->site().findChild<SampleSiteAccount *>();
            QVERIFY(account->avatars.contains(member.id));
            // The picked file was me.jpg, so this name shows that the client sends its own PNG and
            // not the file as picked.
            QCOMPARE(account->avatars.value(member.id).fileName, u"avatar.png"_s);
            QCOMPARE(QImage::fromData(account->avatars.value(member.id).bytes).size(), QSize(512, 512));
            QVERIFY(client.waitForControl(u"changePasswordButton"_s));
            QCOMPARE(client.command(u"read avatarPicture source"_s),
                     u"value avatarPicture source "_s + member.avatarUrl);
            // Having the address doesn't mean the picture was fetched; the request may come later,
            // hence the retry.
            QTRY_VERIFY(!_e2e->site().requestsTo(u"/sample-media/avatar/1"_s).isEmpty());

            // The password change: the fields inside the dialog are typed into like any other.
            QCOMPARE(expectValue(client, u"click changePasswordButton"_s),
                     u"value changePasswordButton clicked enabled"_s);
            QVERIFY(client.waitForControl(u"currentPasswordFieldInput"_s));
            QCOMPARE(expectValue(client, u"type currentPasswordFieldInput "_s + SampleSite::samplePassword.toString()),
                     u"value currentPasswordFieldInput text "_s + SampleSite::samplePassword.toString());
            expectValue(client, u"type newPasswordFieldInput "_s + fresh);
            expectValue(client, u"type confirmPasswordFieldInput "_s + fresh);
            // The dialog's name before the slash picks the save button inside it.
            QCOMPARE(expectValue(client, u"click changePasswordDialog/saveButton"_s),
                     u"value changePasswordDialog/saveButton clicked enabled"_s);
            QTRY_VERIFY_WITH_TIMEOUT(client.snacks().contains(u"snack success "_s + S::current()->passwordChanged()),
                                     10000);
            QCOMPARE(_e2e->site().findChild<SampleSiteAuth *>()->passwords.value(member.id), fresh);
        }

        // A client started afresh signs the member in with the new password, and no longer with the old one.
        awaitTask(ReelmondeSecureStorage().removeToken());
        // Has a data directory of its own, so nothing the first client kept there can sign the
        // member in.
        ClientProcess again;
        again.start(_e2e->origin());
        QVERIFY(again.signIn(u"cinefilo"_s, fresh));
        // Asked from this process, whose AppState points at the same double, so the second client
        // stays signed in and untouched.
        const QVariantMap old = awaitTask(ReelmondeApi::login(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        // An answer without "success" would give an invalid QVariant, which doesn't equal false,
        // so the refusal has to be explicit.
        QCOMPARE(old.value(u"success"_s), QVariant(false));
    }
};

REELMONDE_TEST_CASE(TestE2eAccount)
#include "test_e2e_account.moc"
