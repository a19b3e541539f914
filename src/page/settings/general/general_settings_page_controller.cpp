/*
 * Keeps week start, date format and title display as values on the page until a save, while theme
 * and language take effect at once through their providers. Loading copies the member's values and
 * records them, with the theme and language in force, as the baseline; a successful save renews
 * that baseline and discarding returns to it. Changes to the three values go through `setValues`,
 * which also rebuilds the date examples. A save is a coroutine that may outlive the page and may
 * overlap another, so it checks a guarded pointer and a serial number after its wait.
 */
#include "page/settings/general/general_settings_page_controller.h"

#include "api/api_result_view.h"
#include "api/reelmonde_api.h"
#include "core/app_state.h"
#include "generated/s.h"
#include "shell/app_session.h"
#include "shell/shell_services.h"

#include <QGuiApplication>
#include <QLocale>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

using namespace Qt::StringLiterals;

GeneralSettingsPageController::GeneralSettingsPageController(QObject *parent)
    : EditingPageController(parent)
{
    // Without a GUI application the cast gives null and the examples are not refreshed on
    // activation.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationBecameActive();
        });
    }
}

void GeneralSettingsPageController::componentComplete()
{
    EditingPageController::componentComplete();
    if (QQmlEngine *engine = qmlEngine(this)) {
        ShellServices *shell = ShellServices::fromEngine(engine);
        // A theme or language set before completion is kept; the engine's providers only fill the
        // gaps.
        if (!_theme)
            _theme = shell->theme();
        if (!_language)
            setLanguage(shell->language());
    }
    if (_theme)
        connect(_theme, &ThemeProvider::changed, this, &GeneralSettingsPageController::rebuild, Qt::UniqueConnection);
    // Comes last because the baseline it records reads the theme and language set above.
    loadInitialValues();
}

void GeneralSettingsPageController::setLanguage(LanguageProvider *language)
{
    // Without this, a replaced provider would go on triggering rebuilds. On the first call the
    // connection is empty and disconnecting it does nothing.
    disconnect(_languageConnection);
    _language = language;
    // A new language writes the examples and the heading in it.
    if (language)
        _languageConnection
            = connect(language, &LanguageProvider::changed, this, &GeneralSettingsPageController::rebuild);
}

void GeneralSettingsPageController::setClock(std::function<QDate()> clock)
{
    // An empty function is allowed: `rebuild` then uses the system date.
    _clock = std::move(clock);
    rebuild();
}

const QStringList &GeneralSettingsPageController::datePatterns()
{
    static const QStringList patterns {u"dd/MM/yyyy"_s, u"dd-MM-yyyy"_s, u"MM/dd/yyyy"_s,
                                       u"MM-dd-yyyy"_s, u"yyyy/MM/dd"_s, u"yyyy-MM-dd"_s};
    return patterns;
}

QString GeneralSettingsPageController::languageCode() const
{
    return _language ? _language->currentLanguage() : u"en"_s;
}

QString GeneralSettingsPageController::formatExample(const QString &pattern) const
{
    // For 5 March 2024, "dd-MM-yyyy" gives "05-03-2024" in English. Until the first rebuild
    // `_today` is an invalid date and the example is empty.
    return QLocale(languageCode()).toString(_today, pattern);
}

QString GeneralSettingsPageController::dateFormatHeading() const
{
    return S::current()->dateFormat() + u" ("_s + formatExample(_dateFormat) + u')';
}

QVariantList GeneralSettingsPageController::dateFormatItems() const
{
    QVariantList items;
    for (const QString &pattern : datePatterns()) {
        const QString text = pattern + u"   ("_s + formatExample(pattern) + u')';
        items.append(QVariantMap {{u"value"_s, pattern}, {u"text"_s, text}});
    }
    return items;
}

void GeneralSettingsPageController::rebuild()
{
    // The day is stored once, so the heading and all entries show the same date even if midnight
    // passes between reading them.
    _today = _clock ? _clock() : QDate::currentDate();
    Q_EMIT examplesChanged();
}

void GeneralSettingsPageController::setValues(const QString &weekStart, const QString &dateFormat,
                                              const QString &titleDisplayPreference)
{
    _weekStart = weekStart;
    _dateFormat = dateFormat;
    _titleDisplayPreference = titleDisplayPreference;
    Q_EMIT valuesChanged();
    // Needed for more than the day: the heading contains `_dateFormat` but is announced through
    // `examplesChanged`, so without the rebuild it would keep the old pattern.
    rebuild();
}

void GeneralSettingsPageController::rememberInitialValues()
{
    _initialIsDarkMode = _theme ? _theme->isDarkMode() : true;
    _initialLanguage = languageCode();
    _initialWeekStart = _weekStart;
    _initialDateFormat = _dateFormat;
    _initialTitleDisplayPreference = _titleDisplayPreference;
}

void GeneralSettingsPageController::loadInitialValues()
{
    const ReelmondeUser &member = AppState::instance().currentUser();
    // Starting from the present values means that a field the member record lacks, or holds in an
    // unknown form, leaves the page as it was.
    QString weekStart = _weekStart;
    QString dateFormat = _dateFormat;
    QString titleDisplay = _titleDisplayPreference;
    // Only the exact values count; anything else leaves the page's own.
    if (member.startDayWeek == u"sunday"_s || member.startDayWeek == u"monday"_s)
        weekStart = member.startDayWeek;
    // Any non-empty pattern is taken, even one outside `datePatterns`; the heading then shows it
    // although the drop-down has no such entry.
    if (!member.dateFormat.isEmpty())
        dateFormat = member.dateFormat;
    if (member.titleDisplayPreference == u"original"_s || member.titleDisplayPreference == u"localized"_s)
        titleDisplay = member.titleDisplayPreference;
    setValues(weekStart, dateFormat, titleDisplay);
    // Has to follow `setValues`, because it copies the fields just written.
    rememberInitialValues();
}

void GeneralSettingsPageController::applicationBecameActive()
{
    QQuickWindow *window = nullptr;
    // Climbs the parent chain until an item that is in a window is found; an item without one does
    // not end the search.
    for (QObject *owner = parent(); owner && !window; owner = owner->parent()) {
        if (auto *item = qobject_cast<QQuickItem *>(owner))
            window = item->window();
    }
    if (!window) {
        // With no window there is no frame to wait for, so the rebuild runs on the next pass of
        // the event loop.
        QTimer::singleShot(0, this, &GeneralSettingsPageController::rebuild);
        return;
    }
    // Connected before `update()` asks for a frame, so that frame cannot be missed. `frameSwapped`
    // may come from the render thread, hence the queued connection, and the single shot keeps
    // later frames from rebuilding again.
    connect(window, &QQuickWindow::frameSwapped, this, &GeneralSettingsPageController::rebuild,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update();
}

void GeneralSettingsPageController::pressTheme(int index)
{
    if (!editing() || !_theme)
        return;
    // The provider is only toggled, so the wanted theme is compared first: pressing 1 while dark
    // does nothing, pressing 0 switches to light.
    if ((index == 1) != _theme->isDarkMode())
        _theme->toggleTheme();
}

void GeneralSettingsPageController::pressWeekStart(int index)
{
    if (editing())
        setValues(index == 0 ? u"sunday"_s : u"monday"_s, _dateFormat, _titleDisplayPreference);
}

void GeneralSettingsPageController::pressTitleDisplay(int index)
{
    if (editing())
        setValues(_weekStart, _dateFormat, index == 0 ? u"localized"_s : u"original"_s);
}

void GeneralSettingsPageController::chooseDateFormat(const QString &pattern)
{
    if (editing() && !pattern.isEmpty())
        setValues(_weekStart, pattern, _titleDisplayPreference);
}

void GeneralSettingsPageController::save()
{
    // Dropping the returned task does not cancel it: a QCoro task starts when called and runs on
    // by itself.
    if (editing())
        saveSettings();
}

void GeneralSettingsPageController::discardChanges()
{
    // Toggling without this comparison would switch away from a theme that already matches the
    // baseline.
    if (_theme && _theme->isDarkMode() != _initialIsDarkMode)
        _theme->toggleTheme();
    // The catalogue switches at once; the provider tells the site of the restored language by itself, and the
    // page does not wait for that answer.
    if (_language && _language->currentLanguage() != _initialLanguage)
        _language->changeLanguage(_initialLanguage);
    // Restores the three values together and refreshes the examples before editing ends.
    setValues(_initialWeekStart, _initialDateFormat, _initialTitleDisplayPreference);
    setEditing(false);
}

void GeneralSettingsPageController::showSnackBar(const QString &message, int type) const
{
    if (_kit)
        _kit->showCustomSnackBar(message, type);
}

QCoro::Task<bool> GeneralSettingsPageController::saveSettings()
{
    // The controller can be destroyed during the wait below; this pointer then turns null, which
    // is the only way to tell afterwards.
    QPointer<GeneralSettingsPageController> self(this);
    AppState &state = AppState::instance();
    // Fails before anything is sent and before the serial is raised, so a request still under way
    // keeps its place as the newest.
    if (!AppState::hasMemberSession() || state.currentUser().username.isEmpty()) {
        showSnackBar(S::current()->generalSettingsSaveErrorSession(), -1);
        Q_EMIT saveFinished(false);
        co_return false;
    }
    const quint64 serial = ++_saveSerial;
    // The request is built from the values at this moment. The email comes from the member record
    // as it stands, and the theme is not part of the request.
    UpdateUserArgs args {.email = state.currentUser().email};
    args.language = languageCode();
    args.titleDisplayPreference = _titleDisplayPreference;
    args.dateFormat = _dateFormat;
    args.weekStart = _weekStart;
    QCoro::Task<QVariantMap> request = ReelmondeApi::updateUser(std::move(args));
    const QVariantMap result = co_await std::move(request);
    bool accepted = ApiResultView(result).ok();
    // An answer to an earlier press that arrives after a later one was sent holds an older record: it is
    // reported, but only the newest press's record replaces the member. A closed page still keeps the member
    // in step with what the site stored.
    const bool newest = !self || serial == self->_saveSerial;
    const QVariant user = result.value(u"user"_s);
    // A failed adoption turns the save into a failure, while an accepted answer without a `user`
    // map still succeeds and leaves the member as it is.
    if (accepted && newest && user.metaType() == QMetaType::fromType<QVariantMap>())
        accepted = AppSession::adoptMemberRecord(user.toMap());
    // From here on members are used, so a destroyed controller has to leave now, without message
    // or signal.
    if (!self)
        co_return accepted;
    const S *texts = S::current();
    if (!accepted) {
        // The site's own message is never shown: this page has its own text.
        showSnackBar(texts->generalSettingsSaveErrorGeneric(), -1);
        Q_EMIT saveFinished(false);
        co_return false;
    }
    showSnackBar(texts->generalSettingsSaveSuccess(), 1);
    // An older press's success is reported but changes neither the baseline nor the editing state;
    // those belong to the newest press.
    if (newest) {
        rememberInitialValues();
        setEditing(false);
    }
    Q_EMIT saveFinished(true);
    co_return true;
}
