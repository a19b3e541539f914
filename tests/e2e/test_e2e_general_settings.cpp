#include "client_process.h"
#include "e2e_sample_site.h"
#include "support/test_case.h"

#include "core/reelmonde_secure_storage.h"
#include "core/user_preferences.h"
#include "doubles/site/sample_site.h"
#include "generated/s.h"
#include "shell/user_preferences_shell_preferences.h"
#include "support/task_wait.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The general settings of the real client against the sample site: a member switches to the dark theme and
// saves Sunday and "yyyy-MM-dd"; the site, the member record and the cached member hold them, a reopened page
// shows them, and the theme outlives a restart.
class TestE2eGeneralSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<E2eSampleSite> _e2e;

    static QString readPage(ClientProcess &client, const QString &property)
    {
        return client.command(u"read generalSettingsPage "_s + property).section(u' ', 3);
    }

    static bool openSettings(ClientProcess &client)
    {
        return client.command(u"open openGeneralSettings"_s) == u"value open openGeneralSettings"_s
            && client.waitForControl(u"generalSettingsPage"_s);
    }

    // Opens the date format's menu and picks `pattern`; a press that lands while the menu is still growing in
    // is tried again.
    static bool chooseDateFormat(ClientProcess &client, const QString &pattern)
    {
        const QString choice = u"choice_"_s + pattern;
        return waitFor(
            [&] {
                if (readPage(client, u"dateFormat"_s) == pattern)
                    return true;
                if (client.command(u"read "_s + choice + u" visible"_s).endsWith(u" true"_s))
                    client.command(u"click "_s + choice);
                else
                    client.command(u"click dateFormatField"_s);
                return false;
            },
            15000);
    }

private Q_SLOTS:
    void init()
    {
        _e2e = std::make_unique<E2eSampleSite>();
        QVERIFY(_e2e->start());
    }

    void cleanup()
    {
        // The walks share the session's one secure store: the next one starts signed out.
        awaitTask(ReelmondeSecureStorage().removeToken());
        _e2e.reset();
    }

    void memberSavesTheSettingsAndTheThemeOutlivesARestart()
    {
        QTemporaryDir dataDir;
        // A member who chose the light theme before.
        UserPreferencesShellPreferences(dataDir.path()).setThemeDark(false);
        const SampleSite::Member &member = _e2e->world().sample.members.constFirst();
        {
            ClientProcess client(dataDir.path());
            client.start(_e2e->origin());
            QVERIFY(client.signIn(u"cinefilo"_s, SampleSite::samplePassword.toString()));
            QVERIFY(openSettings(client));
            QCOMPARE(readPage(client, u"darkTheme"_s), u"false"_s);
            QCOMPARE(client.command(u"click editButton"_s), u"value editButton clicked enabled"_s);
            QVERIFY(client.waitForControl(u"saveSettingsButton"_s));
            client.command(u"click themeToggle/toggle1"_s);
            QTRY_COMPARE(readPage(client, u"darkTheme"_s), u"true"_s);
            client.command(u"click weekStartToggle/toggle0"_s);
            QTRY_COMPARE(readPage(client, u"weekStart"_s), u"sunday"_s);
            QVERIFY(chooseDateFormat(client, u"yyyy-MM-dd"_s));
            QCOMPARE(client.command(u"click saveSettingsButton"_s), u"value saveSettingsButton clicked enabled"_s);
            QTRY_VERIFY_WITH_TIMEOUT(
                client.snacks().contains(u"snack success "_s + S::current()->generalSettingsSaveSuccess()), 10000);

            // The site holds them; the theme stays on this device.
            QCOMPARE(member.startDayWeek, u"sunday"_s);
            QCOMPARE(member.dateFormat, u"yyyy-MM-dd"_s);
            QCOMPARE(member.titleDisplayPreference, u"localized"_s);
            const QList<RecordedRequest> updates = _e2e->site().requestsTo(SiteDouble::apiPath(u"/user/update"));
            QCOMPARE(updates.size(), 1);
            QVERIFY(!updates.constFirst().body.contains("dark"));

            // The member record follows: a page opened again shows the saved values, in viewing mode.
            QVERIFY(client.waitForControl(u"editButton"_s));
            QCOMPARE(client.command(u"click appBarBack"_s), u"value appBarBack clicked enabled"_s);
            QTRY_VERIFY(client.command(u"read generalSettingsPage visible"_s).startsWith(u"hook-error"_s));
            QVERIFY(openSettings(client));
            QCOMPARE(readPage(client, u"weekStart"_s), u"sunday"_s);
            QCOMPARE(readPage(client, u"dateFormat"_s), u"yyyy-MM-dd"_s);
        }
        // The cached member holds the saved values.
        const QString cached = UserPreferences(dataDir.path()).getCachedUserText().value_or(QString());
        QVERIFY(cached.contains(uR"("date_format":"yyyy-MM-dd")"_s));
        QVERIFY(cached.contains(uR"("start_day_week":"sunday")"_s));

        ClientProcess restarted(dataDir.path());
        restarted.start(_e2e->origin());
        QTRY_VERIFY_WITH_TIMEOUT(restarted.routes().contains(u"/home"_s), 20000);
        QVERIFY(openSettings(restarted));
        QCOMPARE(readPage(restarted, u"darkTheme"_s), u"true"_s);
        QCOMPARE(readPage(restarted, u"weekStart"_s), u"sunday"_s);
        QCOMPARE(readPage(restarted, u"dateFormat"_s), u"yyyy-MM-dd"_s);
    }
};

REELMONDE_TEST_CASE(TestE2eGeneralSettings)
#include "test_e2e_general_settings.moc"
