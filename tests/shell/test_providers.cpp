/*
 * Runs the language and theme providers on preferences kept in a temporary folder. The language
 * provider reaches the outside through two hooks, which here note the codes they get in the
 * fixture's lists, and init empties those lists and the folder before each test. Several checks
 * open a second preferences object on the same folder, which shows that a choice was written and
 * not just held in memory.
 */
#include "shell/language_provider.h"
#include "shell/theme_provider.h"
#include "shell/user_preferences_shell_preferences.h"
#include "support/task_wait.h"
#include "support/test_case.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
class TestProviders : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;
    std::unique_ptr<UserPreferencesShellPreferences> _preferences;
    QStringList _catalogueLoads;
    QStringList _siteUpdates;
    QStringList _unloadable;

    // A folder inside the temporary one, so that init can delete it whole while the outer folder
    // lasts for the entire run.
    QString dataPath() const { return _dir.filePath(u"data"_s); }

    LanguageProvider::Hooks hooks()
    {
        LanguageProvider::Hooks hooks;
        // The code is noted before the answer is chosen, so a load that fails is in the list too.
        hooks.loadCatalogue = [this](const QString &code) {
            _catalogueLoads.append(code);
            return !_unloadable.contains(code);
        };
        // The code is taken by value, so the coroutine owns its copy.
        hooks.tellSite = [this](QString code) -> QCoro::Task<> {
            _siteUpdates.append(code);
            co_return;
        };
        return hooks;
    }

private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        QDir(dataPath()).removeRecursively();
        _preferences = std::make_unique<UserPreferencesShellPreferences>(dataPath());
        _catalogueLoads.clear();
        _siteUpdates.clear();
        _unloadable.clear();
    }

    void startLanguage_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("storedAfter");

        // The stored choice wins over the French platform.
        QTest::newRow("stored Spanish, nothing written") << u"es"_s << u"fr_FR"_s << u"es"_s << u"es"_s;
        // An unknown code counts as no choice: pt_BR is cut to pt, and pt replaces xx in the
        // store.
        QTest::newRow("unknown stored code, Brazilian platform") << u"xx"_s << u"pt_BR"_s << u"pt"_s << u"pt"_s;
        QTest::newRow("deprecated Indonesian code") << QString() << u"in_ID"_s << u"id"_s << u"id"_s;
        // Finnish is not offered, so English is used and stored.
        QTest::newRow("Finnish platform") << QString() << u"fi_FI"_s << u"en"_s << u"en"_s;
        QTest::newRow("platform name with encoding") << QString() << u"de_DE.UTF-8"_s << u"de"_s << u"de"_s;
    }

    void startLanguage()
    {
        QFETCH(QString, stored);
        QFETCH(QString, platform);
        QFETCH(QString, expected);
        QFETCH(QString, storedAfter);
        // An empty column means that no language was ever set, not that an empty one was.
        if (!stored.isEmpty())
            _preferences->setLanguage(stored);
        LanguageProvider provider(_preferences.get(), hooks(), platform);
        QCOMPARE(provider.currentLanguage(), expected);
        // Building the provider loads one catalogue, the one of the language it settled on.
        QCOMPARE(_catalogueLoads, QStringList {expected});
        QCOMPARE(UserPreferencesShellPreferences(dataPath()).language(), storedAfter);
    }

    void changeLanguage()
    {
        LanguageProvider provider(_preferences.get(), hooks(), u"en_US"_s);
        QSignalSpy changed(&provider, &LanguageProvider::changed);
        // Forgets the English load made while the provider was built.
        _catalogueLoads.clear();

        // English is already current and Finnish is not offered, so neither switch may signal,
        // load or tell the site.
        awaitTask(provider.switchLanguage(u"en"_s));
        awaitTask(provider.switchLanguage(u"fi"_s));
        QCOMPARE(changed.count(), 0);
        QVERIFY(_catalogueLoads.isEmpty());
        QVERIFY(_siteUpdates.isEmpty());

        awaitTask(provider.switchLanguage(u"fr"_s));
        QCOMPARE(provider.currentLanguage(), u"fr"_s);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(_catalogueLoads, QStringList {u"fr"_s});
        QCOMPARE(_siteUpdates, QStringList {u"fr"_s});
        QCOMPARE(UserPreferencesShellPreferences(dataPath()).language(), u"fr"_s);
    }

    void unloadableCatalogueFallsBackToEnglish()
    {
        _unloadable = {u"ja"_s};
        LanguageProvider provider(_preferences.get(), hooks(), u"en_US"_s);
        awaitTask(provider.switchLanguage(u"ja"_s));
        QCOMPARE(provider.currentLanguage(), u"en"_s);
        // The full list is en, ja, en. The first entry is the load at the start, which mid(1)
        // skips; then Japanese fails and English is loaded in its place.
        QCOMPARE(_catalogueLoads.mid(1), (QStringList {u"ja"_s, u"en"_s}));
        // The member's choice stays stored although English is shown.
        QCOMPARE(_preferences->language(), u"ja"_s);
    }

    void themeFollowsPlatformUntilChosen()
    {
        ThemeProvider light(_preferences.get(), [] { return false; });
        QVERIFY(!light.isDarkMode());
        // This asks whether a theme is stored at all, not whether it is dark: following the
        // platform must not write a choice.
        QVERIFY(!_preferences->themeDark());
    }

    void toggleThemeTwice()
    {
        // The stored dark theme has to win, since the platform function below answers light.
        _preferences->setThemeDark(true);
        ThemeProvider provider(_preferences.get(), [] { return false; });
        QVERIFY(provider.isDarkMode());
        QSignalSpy changed(&provider, &ThemeProvider::changed);
        provider.toggleTheme();
        // Read back between the two toggles, because after the second one the value is dark again,
        // as it was at the start.
        QCOMPARE(UserPreferencesShellPreferences(dataPath()).themeDark(), std::optional<bool>(false));
        provider.toggleTheme();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(UserPreferencesShellPreferences(dataPath()).themeDark(), std::optional<bool>(true));

        // A new provider on the same preferences stands in for the next start and must take up the
        // stored theme.
        ThemeProvider restarted(_preferences.get(), [] { return false; });
        QVERIFY(restarted.isDarkMode());
    }
};

REELMONDE_GUILESS_TEST_CASE(TestProviders)
#include "test_providers.moc"
