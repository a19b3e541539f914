/*
 * Tests the general settings controller without any interface, by pressing its methods and reading
 * back what the site, the member record, the providers and the user were told. SettingsFixture
 * holds the whole chain: a test adjusts the sample member or a route, calls signIn(), then open(),
 * and acts on the page it gets back. Requests, snack bars, questions and closes all end up in one
 * list, steps, so a single comparison proves both what happened and in which order. Answers to the
 * unsaved-changes question must be queued before the action that raises it. The loaded text
 * catalogue and the upload timeouts are shared by the whole process and are put back after each
 * test.
 */
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "core/user_preferences.h"
#include "doubles/memory_session_backend.h"
#include "doubles/site/sample_site.h"
#include "doubles/site/sample_site_account.h"
#include "doubles/site_double.h"
#include "generated/s.h"
#include "page/settings/general/general_settings_page_controller.h"
#include "root/reelmonde_app.h"
#include "shell/app_session.h"
#include "shell/language_provider.h"
#include "shell/routing/app_navigation.h"
#include "shell/routing/app_router.h"
#include "shell/routing/app_router_factory.h"
#include "shell/theme_provider.h"
#include "shell/user_preferences_shell_preferences.h"
#include "support/fail_on_warnings.h"
#include "support/task_wait.h"
#include "support/test_case.h"
#include "widget/kit/ui_kit.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
// Lets QtTest carry these types in data columns, as the "answer" column of the failed saves does.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ScriptedResponse)
Q_DECLARE_METATYPE(std::optional<ScriptedResponse>)

namespace {

// The page's controller without a window, against the sample site on 127.0.0.1, with the real theme and
// language providers over a throwaway preference store: the unsaved-changes question is answered from a
// script, and every snack bar, question, request and close is recorded in the order it happened.
struct SettingsFixture
{
    // Members are destroyed in reverse order, so the directory outlives the preference store that
    // was given its path.
    QTemporaryDir dir;
    SiteDouble site;
    SampleSite sample;
    std::unique_ptr<AppState> state;
    std::unique_ptr<UserPreferencesShellPreferences> preferences;
    std::unique_ptr<ThemeProvider> theme;
    std::unique_ptr<LanguageProvider> language;
    MemorySessionBackend sessionBackend;
    std::unique_ptr<AppSession> session;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<AppNavigation> navigation;
    UiKit kit;
    // Declared after the kit, the navigation and the providers it points to, so it is destroyed
    // before them. Each open() replaces it.
    std::unique_ptr<GeneralSettingsPageController> page;
    // "snack <type> <text>", "ask <title>", "update <field=value,…>", "closed".
    QStringList steps;
    // "save" or "discard" for the unsaved-changes question; an empty script leaves it open.
    std::deque<QString> answers;
    // A fixed day keeps the date examples predictable. The page reads it through its clock, so a
    // test can change it while the page is open.
    QDate today {2024, 9, 28};

    SettingsFixture()
    {
        QVERIFY(site.listen());
        // Installs the sample site's answers; a route a test sets later for the same path takes
        // their place.
        sample.install(site);
        AppConfig config = AppConfig::defaults();
        config.siteOrigin = site.origin();
        config.dataDir = dir.path();
        state = std::make_unique<AppState>(config);
        state->setAppVersion(u"1.0.0"_s);
        preferences = std::make_unique<UserPreferencesShellPreferences>(dir.path());
        // Tests start from a stored light theme, so pressTheme(1) is a change and pressTheme(0) is
        // not.
        preferences->setThemeDark(false);
        theme = std::make_unique<ThemeProvider>(preferences.get(), [] { return false; });
        LanguageProvider::Hooks hooks;
        hooks.loadCatalogue = [](const QString &code) { return S::load(code) != nullptr; };
        // The application's own function, so a language switch sends a real update to the site,
        // separate from those the page sends.
        hooks.tellSite = &ReelmondeApp::tellSiteLanguage;
        language = std::make_unique<LanguageProvider>(preferences.get(), hooks, u"en_US"_s);
        session = std::make_unique<AppSession>(&sessionBackend);
        router.reset(createAppRouter(session.get()));
        navigation = std::make_unique<AppNavigation>(router.get());
        // Messages leave after a millisecond, so a second one waiting in the queue is shown within
        // a test's wait.
        kit.snackBar()->setDurationMs(1);
        QObject::connect(kit.snackBar(), &SnackBarQueue::changed, &site, [this] {
            SnackBarQueue *queue = kit.snackBar();
            // The queue can report a change without a new message, for example when one leaves.
            // The serial tells messages apart even when their texts are equal, so two successful
            // saves are recorded as two snacks.
            if (!queue->shown() || queue->serial() == _lastSnack)
                return;
            _lastSnack = queue->serial();
            steps.append(u"snack "_s + QString::number(queue->type().toInt()) + u' ' + queue->message());
        });
        QObject::connect(&kit, &UiKit::dialogRequested, &site, [this](DialogRequest *request) {
            steps.append(u"ask "_s + request->title());
            if (answers.empty())
                return;
            // The answer is taken now but pressed from a timer, after the code that raised the
            // question has returned. The QPointer covers a request that is destroyed in between.
            // Any text other than "save" presses discard.
            const QString answer = answers.front();
            answers.pop_front();
            QPointer<DialogRequest> guarded(request);
            QTimer::singleShot(1, &site, [guarded, answer] {
                if (guarded && answer == u"save"_s)
                    guarded->pressSave();
                else if (guarded)
                    guarded->pressDiscard();
            });
        });
        QObject::connect(&site, &SiteDouble::requestReceived, &site, [this](const RecordedRequest &request) {
            // Only member updates become steps; other requests are found in the site's own record.
            if (request.path == SiteDouble::apiPath(u"/user/update"))
                steps.append(u"update "_s + form(request).join(u','));
        });
    }

    // The timeouts are static and outlive the fixture. Resetting them here also covers a test that
    // a failed check ended early.
    ~SettingsFixture() { ReelmondeApi::setUploadTimeouts({}); }

    static QStringList form(const RecordedRequest &request)
    {
        // Keeps the fields in the order they were sent, so the expected strings check the order
        // and the absence of extra fields as well as the values.
        QStringList fields;
        for (const SampleSiteAccount::FormPart &part : SampleSiteAccount::formParts(request))
            fields.append(part.name + u'=' + QString::fromUtf8(part.body));
        return fields;
    }

    // A reference to the site's live record. Written before signIn() it decides what the login
    // returns; read after a save it shows what the site stored.
    SampleSite::Member &cinefilo() { return sample.members.first(); }

    void signIn()
    {
        // A real login against the sample site; token and member are then put into the state by
        // hand, the member by way of JSON as the site would send it.
        const QVariantMap result = awaitTask(ReelmondeApi::login(u"cinefilo"_s, SampleSite::samplePassword.toString()));
        QVERIFY(result.value(u"success"_s).toBool());
        state->setAuthToken(result.value(u"token"_s).toString());
        state->setCurrentUser(ReelmondeUser::fromJson(QJsonObject::fromVariantMap(result.value(u"user"_s).toMap())));
        // Forgets the login, so that a test can count requests from zero.
        site.clearRequests();
    }

    // Builds a fresh page and destroys the previous one, so a pointer from an earlier call is no
    // longer valid.
    GeneralSettingsPageController *open(bool editing = false)
    {
        page = std::make_unique<GeneralSettingsPageController>();
        page->setUiKit(&kit);
        page->setNavigation(navigation.get());
        page->setTheme(theme.get());
        page->setLanguage(language.get());
        page->setClock([this] { return today; });
        QObject::connect(page.get(), &EditingPageController::closed, &site, [this] { steps.append(u"closed"_s); });
        // The QML engine would call this once the properties are set. Here it is called by hand,
        // and it must come after the setters above so that the page loads with its providers and
        // clock in place.
        page->componentComplete();
        page->setEditing(editing);
        // Cleared last, so whatever the opening itself recorded does not count towards the test.
        steps.clear();
        return page.get();
    }

    // Waits up to 20 seconds for the save to end and returns its result, true when the save was
    // accepted.
    bool save() { return awaitTask(page->saveSettings(), 20000); }

    QStringList updates() const { return steps.filter(QRegularExpression(u"^update "_s)); }
    QStringList snacks() const { return steps.filter(QRegularExpression(u"^snack "_s)); }

private:
    // Starts at -1 so that the first message counts as new.
    int _lastSnack = -1;
};

// The step a page save is expected to leave, with its five fields in the order they are sent. The
// parameters follow that order too: language, titles, format, week start.
QString update(const QString &language, const QString &titles, const QString &format, const QString &weekStart)
{
    return u"update user_email=cinefilo@example.org,language="_s + language + u",title_display_preference="_s + titles
        + u",date_format="_s + format + u",start_day_week="_s + weekStart;
}

// The update the language provider sends by itself: the member's stored date format and week start.
QString languageUpdate(const QString &language, const QString &format = u"dd/MM/yyyy"_s,
                       const QString &weekStart = u"monday"_s)
{
    // Unlike a page save this carries no title_display_preference, which is how the tests tell the
    // two kinds of update apart.
    return u"update user_email=cinefilo@example.org,language="_s + language + u",date_format="_s + format
        + u",start_day_week="_s + weekStart;
}

} // namespace

// The general settings' logic: what a save sends and what it leaves behind, the loading rules, the examples
// of the date patterns, the theme and language switched through their providers and restored on discard,
// the editing mode's hold on the back action, and the four ways a save goes wrong.
class TestGeneralSettings : public QObject
{
    Q_OBJECT

private:
    // Reads the catalogue loaded at the moment of the call, so after a language switch the same
    // call gives the other language's text.
    static const S &s() { return *S::current(); }
    static QString errorSnack(const QString &text) { return u"snack -1 "_s + text; }
    static QString successSnack() { return u"snack 1 "_s + S::current()->generalSettingsSaveSuccess(); }

private Q_SLOTS:
    // The texts have to be loaded before the first data function runs, since failedSaves_data()
    // already reads them.
    void initTestCase() { S::load(u"en"_s); }
    void init() { failOnUnexpectedWarnings(); }
    // Some tests switch to Arabic or German. Loading English again here, also after a failure,
    // keeps the next test's expected texts valid.
    void cleanup() { S::load(u"en"_s); }

    void saveSendsTheFiveFieldsAndTheRecordsFollow()
    {
        SettingsFixture f;
        f.signIn();
        GeneralSettingsPageController *page = f.open();
        // Viewing mode: every press is inert.
        page->pressWeekStart(0);
        page->pressTitleDisplay(1);
        page->chooseDateFormat(u"yyyy-MM-dd"_s);
        page->pressTheme(1);
        QCOMPARE(page->weekStart(), u"monday"_s);
        QCOMPARE(page->dateFormat(), u"dd/MM/yyyy"_s);
        QVERIFY(!f.theme->isDarkMode());

        page->startEditing();
        page->pressTheme(1);
        page->pressWeekStart(0);
        page->pressTitleDisplay(1);
        // An empty choice just before a real one must not get in its way: the save below sends
        // yyyy-MM-dd.
        page->chooseDateFormat(QString());
        page->chooseDateFormat(u"yyyy-MM-dd"_s);
        QVERIFY(f.save());
        // The theme is never sent; the values go with the interface language of this moment.
        QCOMPARE(f.steps, (QStringList {update(u"en"_s, u"original"_s, u"yyyy-MM-dd"_s, u"sunday"_s), successSnack()}));
        QVERIFY(!page->editing());
        QVERIFY(f.theme->isDarkMode());
        // The saved values are followed through three places: the site's record, the member in the
        // application state and the cached copy.
        QCOMPARE(f.cinefilo().startDayWeek, u"sunday"_s);
        QCOMPARE(f.cinefilo().dateFormat, u"yyyy-MM-dd"_s);
        QCOMPARE(f.cinefilo().titleDisplayPreference, u"original"_s);
        QCOMPARE(f.state->currentUser().startDayWeek, u"sunday"_s);
        QCOMPARE(f.state->currentUser().dateFormat, u"yyyy-MM-dd"_s);
        QCOMPARE(f.state->currentUser().titleDisplayPreference, u"original"_s);
        const QString cached = UserPreferences().getCachedUserText().value_or(QString());
        // The cached text is searched as raw JSON, so these checks depend on its being written
        // without a space after the colon.
        QVERIFY(cached.contains(uR"("date_format":"yyyy-MM-dd")"_s));
        QVERIFY(cached.contains(uR"("start_day_week":"sunday")"_s));

        // A page opened afresh shows what was saved.
        page = f.open();
        QCOMPARE(page->weekStart(), u"sunday"_s);
        QCOMPARE(page->dateFormat(), u"yyyy-MM-dd"_s);
        QCOMPARE(page->titleDisplayPreference(), u"original"_s);
    }

    void failedSaves_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<std::optional<ScriptedResponse>>("answer");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<bool>("sent");
        const QString generic = s().generalSettingsSaveErrorGeneric();
        const auto answer = [](const ScriptedResponse &response) { return std::optional<ScriptedResponse>(response); };
        // No answer is scripted here because no request is expected. The current member stays in
        // the state, so the missing token alone has to stop the save.
        QTest::newRow("no token, the member record still present")
            << false << std::optional<ScriptedResponse>() << s().generalSettingsSaveErrorSession() << false;
        QTest::newRow("400: own text, never the site's")
            << true << answer(ScriptedResponse::error(400, "rest_invalid_param", "Bad date format")) << generic << true;
        QTest::newRow("server error") << true << answer(ScriptedResponse::error(500, "internal", "Boom")) << generic
                                      << true;
        // The status code is not enough: a 200 whose body says success is false still fails.
        QTest::newRow("200 without success")
            << true << answer(ScriptedResponse::json(200, QByteArray(R"({"success":false,"user":{}})"))) << generic
            << true;
        QTest::newRow("time-out: the site hangs") << true << answer(ScriptedResponse::hang()) << generic << true;
        QTest::newRow("connection reset") << true << answer(ScriptedResponse::reset()) << generic << true;
        // Success with a user object whose username is a number fails the save, whereas a user
        // that is missing or no object at all does not; acceptedWithoutAReadableMember() covers
        // that side.
        QTest::newRow("a stored member that cannot be read")
            << true << answer(ScriptedResponse::json(200, QByteArray(R"({"success":true,"user":{"username":7}})")))
            << generic << true;
    }

    void failedSaves()
    {
        QFETCH(bool, signedIn);
        QFETCH(std::optional<ScriptedResponse>, answer);
        QFETCH(QString, snack);
        QFETCH(bool, sent);
        SettingsFixture f;
        f.signIn();
        if (!signedIn)
            f.state->setAuthToken(QString());
        // Shortened so that the row in which the site hangs ends after about 1.5 seconds, well
        // within the 20 that save() allows.
        ReelmondeApi::setUploadTimeouts({1500ms, 1500ms});
        if (answer)
            f.site.route("POST", SiteDouble::apiPath(u"/user/update"), *answer);
        // These two rows log a warning that init() would otherwise turn into a failure. It is
        // announced for them alone, because QtTest also fails a test whose announced message never
        // comes.
        if (answer
            && (answer->behaviour == ScriptedResponse::Behaviour::Reset
                || answer->behaviour == ScriptedResponse::Behaviour::Hang))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"/user/update failed without an answer"_s));
        const ReelmondeUser before = f.state->currentUser();
        GeneralSettingsPageController *page = f.open(true);
        page->pressWeekStart(0);
        QVERIFY(!f.save());
        QCOMPARE(f.snacks(), QStringList {errorSnack(snack)});
        // (Qt's network layer sends a request again once when the site reset a kept-alive connection.)
        QCOMPARE(!f.updates().isEmpty(), sent);
        // Still editing with the pending value; the member record is as it was.
        QVERIFY(page->editing());
        QCOMPARE(page->weekStart(), u"sunday"_s);
        // Compared as JSON so that every field written there is covered, not only the one that was
        // pressed.
        QCOMPARE(f.state->currentUser().toJson(), before.toJson());
    }

    void acceptedWithoutAReadableMember_data()
    {
        // In each row the site reports success but gives no user object, so there is nothing to
        // read a member from.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no user") << QByteArray(R"({"success":true})");
        QTest::newRow("user is a text") << QByteArray(R"({"success":true,"user":"cinefilo"})");
        QTest::newRow("user is a list") << QByteArray(R"({"success":true,"user":[]})");
    }

    void acceptedWithoutAReadableMember()
    {
        QFETCH(QByteArray, body);
        SettingsFixture f;
        f.signIn();
        f.site.route("POST", SiteDouble::apiPath(u"/user/update"), ScriptedResponse::json(200, body));
        const ReelmondeUser before = f.state->currentUser();
        GeneralSettingsPageController *page = f.open(true);
        page->pressTitleDisplay(1);
        QVERIFY(f.save());
        QCOMPARE(f.snacks(), QStringList {successSnack()});
        QVERIFY(!page->editing());
        // The save counts as done and editing ends, but with no member in the answer the old
        // record stays, title preference included.
        QCOMPARE(f.state->currentUser().toJson(), before.toJson());
    }

    void loading_data()
    {
        QTest::addColumn<QString>("weekStart");
        QTest::addColumn<QString>("dateFormat");
        QTest::addColumn<QString>("titles");
        // Expected values in the order week start, date format, titles.
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("stored values") << u"sunday"_s << u"MM-dd-yyyy"_s << u"original"_s
                                       << QStringList {u"sunday"_s, u"MM-dd-yyyy"_s, u"original"_s};
        // Matching is exact: "Sunday" is not "sunday" and falls back to monday, "ORIGINAL" falls
        // back to localized, and an empty format becomes dd/MM/yyyy.
        QTest::newRow("other day, empty format, upper-case title")
            << u"Sunday"_s << QString() << u"ORIGINAL"_s << QStringList {u"monday"_s, u"dd/MM/yyyy"_s, u"localized"_s};
        QTest::newRow("upper-case Monday, unknown title") << u"MONDAY"_s << u"yyyy-MM-dd"_s << u"titles"_s
                                                          << QStringList {u"monday"_s, u"yyyy-MM-dd"_s, u"localized"_s};
        // Week start and titles fall back to a known value, but any format that is not empty is
        // kept as it is.
        QTest::newRow("a format outside the six is kept")
            << u"friday"_s << u"d.M.yy"_s << QString() << QStringList {u"monday"_s, u"d.M.yy"_s, u"localized"_s};
    }

    void loading()
    {
        QFETCH(QString, weekStart);
        QFETCH(QString, dateFormat);
        QFETCH(QString, titles);
        QFETCH(QStringList, shown);
        SettingsFixture f;
        // Set before signIn(), because the page loads the member that the login returned.
        f.cinefilo().startDayWeek = weekStart;
        f.cinefilo().dateFormat = dateFormat;
        f.cinefilo().titleDisplayPreference = titles;
        f.signIn();
        GeneralSettingsPageController *page = f.open();
        QCOMPARE((QStringList {page->weekStart(), page->dateFormat(), page->titleDisplayPreference()}), shown);
        // The loaded values are sent back as they are, a format outside the six included.
        page->startEditing();
        QVERIFY(f.save());
        // The expected step takes its values in another order than the shown list, hence the
        // indexes 2, 1, 0. The second row thus sends monday although the site had "Sunday".
        QCOMPARE(f.updates(), QStringList {update(u"en"_s, shown.at(2), shown.at(1), shown.at(0))});
    }

    void examplesOfThePatterns()
    {
        SettingsFixture f;
        // A format outside the six shows that the heading uses the member's own pattern while the
        // list still offers just the six.
        f.cinefilo().dateFormat = u"d.M.yy"_s;
        f.signIn();
        GeneralSettingsPageController *page = f.open();
        QStringList texts;
        for (const QVariant &item : page->dateFormatItems())
            texts.append(item.toMap().value(u"text"_s).toString());
        QCOMPARE(texts,
                 (QStringList {u"dd/MM/yyyy   (28/09/2024)"_s, u"dd-MM-yyyy   (28-09-2024)"_s,
                               u"MM/dd/yyyy   (09/28/2024)"_s, u"MM-dd-yyyy   (09-28-2024)"_s,
                               u"yyyy/MM/dd   (2024/09/28)"_s, u"yyyy-MM-dd   (2024-09-28)"_s}));
        QCOMPARE(page->dateFormatItems().constFirst().toMap().value(u"value"_s), QVariant(u"dd/MM/yyyy"_s));
        // d.M.yy writes day and month without leading zeros, so 28 September 2024 gives 28.9.24.
        QCOMPARE(page->dateFormatHeading(), u"Date format (28.9.24)"_s);

        // The day is the one of the last rebuild: a new day shows once the page is rebuilt, as when the
        // application becomes active again.
        f.today = QDate(2025, 1, 5);
        QCOMPARE(page->dateFormatHeading(), u"Date format (28.9.24)"_s);
        QSignalSpy rebuilt(page, &GeneralSettingsPageController::examplesChanged);
        // The signal is emitted by hand to stand for the application coming to the front, with no
        // window involved.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QTRY_COMPARE(rebuilt.size(), 1);
        QCOMPARE(page->dateFormatHeading(), u"Date format (5.1.25)"_s);
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        // Nothing is expected to happen, so the event loop gets a moment to run before the count
        // is checked again.
        letTimePass(20);
        QCOMPARE(rebuilt.size(), 1);

        // The interface language writes the heading and the examples.
        f.language->changeLanguage(u"ar"_s);
        // The day is 5 January 2025 since the rebuild above, now written with Arabic-Indic digits.
        QCOMPARE(page->formatExample(u"dd/MM/yyyy"_s), u"٠٥/٠١/٢٠٢٥"_s);
        QCOMPARE(page->dateFormatHeading(), s().dateFormat() + u" (٥.١.٢٥)"_s);
        // Makes sure that the catalogue really changed; with the English text still loaded, the
        // heading check above would not prove a translation.
        QVERIFY(s().dateFormat() != u"Date format"_s);
    }

    void themeSegmentsAndDiscard()
    {
        SettingsFixture f;
        f.signIn();
        GeneralSettingsPageController *page = f.open(true);
        QSignalSpy themeChanges(f.theme.get(), &ThemeProvider::changed);
        // The segment of the theme in force changes nothing; the other one switches at once and is stored.
        page->pressTheme(0);
        QCOMPARE(themeChanges.size(), 0);
        page->pressTheme(1);
        QVERIFY(f.theme->isDarkMode());
        // The choice is already stored before any save, which is why a discard has to write the
        // old theme back.
        QCOMPARE(f.preferences->themeDark(), std::optional<bool>(true));
        page->pressTheme(1);
        // The second press on the dark segment finds it in force and adds no change.
        QCOMPARE(themeChanges.size(), 1);
        page->pressWeekStart(0);

        // "No" restores the theme of the load and the values, in viewing mode, and keeps the page open.
        f.answers.push_back(u"discard"_s);
        page->cancelEditing();
        // The scripted answer is pressed from a timer, so the end of editing has to be waited for.
        QTRY_VERIFY(!page->editing());
        QVERIFY(!f.theme->isDarkMode());
        QCOMPARE(f.preferences->themeDark(), std::optional<bool>(false));
        QCOMPARE(page->weekStart(), u"monday"_s);
        // One step only: the page asked, and neither saved, closed nor showed a message.
        QCOMPARE(f.steps, QStringList {u"ask "_s + s().dialogWarningTitle()});
        QVERIFY(f.site.requests().isEmpty());
    }

    void languageChangeAndDiscardTellTheSiteTwice()
    {
        SettingsFixture f;
        f.signIn();
        GeneralSettingsPageController *page = f.open(true);
        // Left pending on purpose, to show below that the provider's updates do not pick it up.
        page->chooseDateFormat(u"MM/dd/yyyy"_s);
        f.language->changeLanguage(u"de"_s);
        // Waiting for the first update before cancelling fixes the order in which the two reach
        // the site.
        QTRY_COMPARE(f.updates().size(), 1);
        f.answers.push_back(u"discard"_s);
        page->cancelEditing();
        QTRY_VERIFY(!page->editing());
        QCOMPARE(f.language->currentLanguage(), u"en"_s);
        // The provider sends the member's stored format, not the page's pending one.
        QTRY_COMPARE(f.updates(), (QStringList {languageUpdate(u"de"_s), languageUpdate(u"en"_s)}));
        QCOMPARE(page->dateFormat(), u"dd/MM/yyyy"_s);
    }

    void afterASaveTheAppliedThemeAndLanguageStay()
    {
        SettingsFixture f;
        f.signIn();
        GeneralSettingsPageController *page = f.open(true);
        // The theme and language of the load are light and English; the save below makes dark and
        // German the state that a later discard returns to.
        page->pressTheme(1);
        f.language->changeLanguage(u"de"_s);
        QTRY_COMPARE(f.updates().size(), 1);
        QVERIFY(f.save());
        // The first update came from the language provider; this last one is the page's and
        // carries the new language together with the unchanged values.
        QCOMPARE(f.updates().constLast(), update(u"de"_s, u"localized"_s, u"dd/MM/yyyy"_s, u"monday"_s));
        page->startEditing();
        f.answers.push_back(u"discard"_s);
        page->cancelEditing();
        QTRY_VERIFY(!page->editing());
        QVERIFY(f.theme->isDarkMode());
        QCOMPARE(f.language->currentLanguage(), u"de"_s);
        letTimePass(50);
        // The discard finds the language already at its saved value, so no third update follows
        // the provider's and the save's.
        QCOMPARE(f.updates().size(), 2);
    }

    void backAction_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("weekStart");
        QTest::newRow("viewing: closes at once") << false << QString() << false << true << u"monday"_s;
        // The question depends on editing mode alone, not on whether a value was changed.
        QTest::newRow("editing without a change, no: asks, closes")
            << true << u"discard"_s << false << true << u"monday"_s;
        QTest::newRow("editing, yes: saves and closes") << true << u"save"_s << false << true << u"sunday"_s;
        // A failed save keeps the page open in editing mode with the pending values.
        QTest::newRow("editing, yes, the save fails: stays") << true << u"save"_s << true << false << u"sunday"_s;
    }

    void backAction()
    {
        QFETCH(bool, editing);
        QFETCH(QString, answer);
        QFETCH(bool, saveFails);
        QFETCH(bool, closed);
        QFETCH(QString, weekStart);
        SettingsFixture f;
        f.signIn();
        if (saveFails)
            f.site.route("POST", SiteDouble::apiPath(u"/user/update"), ScriptedResponse::error(500, "x", "x"));
        GeneralSettingsPageController *page = f.open(editing);
        // Only the rows that save change a value, so "sunday" at the end means that the pressed
        // value survived, both after a successful save and after a failed one.
        if (editing && answer == u"save"_s)
            page->pressWeekStart(0);
        if (!answer.isEmpty())
            f.answers.push_back(answer);
        page->requestBack();
        QTRY_VERIFY(!page->asking());
        // Polled because with "yes" the page closes only after the site has answered.
        QTRY_COMPARE(f.steps.contains(u"closed"_s), closed);
        QCOMPARE(f.steps.contains(u"ask "_s + s().dialogWarningTitle()), editing);
        // Editing ends in every row but the one where the save fails.
        QCOMPARE(page->editing(), saveFails);
        QCOMPARE(page->weekStart(), weekStart);
        if (saveFails)
            QCOMPARE(f.snacks(), QStringList {errorSnack(s().generalSettingsSaveErrorGeneric())});
    }

    void everyPressSendsItsOwnRequest()
    {
        SettingsFixture f;
        f.signIn();
        GeneralSettingsPageController *page = f.open(true);
        QSignalSpy finished(page, &GeneralSettingsPageController::saveFinished);
        page->save();
        page->save();
        // The second press neither waits for the first nor is swallowed by it: two saves finish
        // and two requests are sent.
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(f.updates().size(), 2);
        QTRY_COMPARE(f.snacks(), (QStringList {successSnack(), successSnack()}));
    }

    void staleAnswerDoesNotReplaceTheNewerMember()
    {
        SettingsFixture f;
        f.signIn();
        // The first press's answer comes late and carries the record as it stood then.
        OrderedJsonObject older = SampleSite::memberJson(f.cinefilo());
        older.insert(u"start_day_week"_s, u"sunday"_s);
        // Only the first update gets this late answer; the second is handled by the sample site as
        // usual and can come back well before the 800 ms are over.
        f.site.routeOnce("POST", SiteDouble::apiPath(u"/user/update"),
                         SampleSite::ok({{u"user"_s, QVariant::fromValue(older)}}).after(800ms));
        GeneralSettingsPageController *page = f.open(true);
        QSignalSpy finished(page, &GeneralSettingsPageController::saveFinished);
        page->pressWeekStart(0);
        page->save();
        // The first request must have reached the site before the second press, or the late answer
        // could go to the wrong one.
        QVERIFY(f.site.waitForRequests(1));
        page->pressWeekStart(1);
        page->save();
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(f.updates(),
                 (QStringList {update(u"en"_s, u"localized"_s, u"dd/MM/yyyy"_s, u"sunday"_s),
                               update(u"en"_s, u"localized"_s, u"dd/MM/yyyy"_s, u"monday"_s)}));
        // The late answer says sunday. Had it been applied after the newer one, the member would
        // show sunday here.
        QCOMPARE(f.state->currentUser().startDayWeek, u"monday"_s);
        QVERIFY(!page->editing());
        QTRY_COMPARE(f.snacks(), (QStringList {successSnack(), successSnack()}));
    }

    void pageClosedDuringTheSave()
    {
        SettingsFixture f;
        f.signIn();
        // The answer carries a date format that the page never chose, so finding it in the state
        // proves that the member was taken from the answer.
        OrderedJsonObject stored = SampleSite::memberJson(f.cinefilo());
        stored.insert(u"date_format"_s, u"yyyy/MM/dd"_s);
        f.site.route("POST", SiteDouble::apiPath(u"/user/update"),
                     SampleSite::ok({{u"user"_s, QVariant::fromValue(stored)}}).after(300ms));
        f.open(true)->save();
        QVERIFY(f.site.waitForRequests(1));
        // Destroys the page while its request is at the site and the answer is still up to 300 ms
        // away.
        f.page.reset();
        // No message for a page that is gone, but the member follows what the site stored.
        QTRY_COMPARE(f.state->currentUser().dateFormat, u"yyyy/MM/dd"_s);
        // Leaves time for a message that would come just after the record changed, before its
        // absence is checked.
        letTimePass(50);
        QVERIFY(f.snacks().isEmpty());
    }
};

// Followed by the moc output, which the Q_OBJECT class above needs because it is declared in this
// .cpp file.
REELMONDE_TEST_CASE(TestGeneralSettings)
#include "test_general_settings.moc"
