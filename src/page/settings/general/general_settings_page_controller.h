#pragma once

#include "shell/language_provider.h"
#include "shell/theme_provider.h"
#include "widget/kit/editing_page_controller.h"

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <functional>

/// The general settings page: theme and interface language switched at once through their providers, and
/// week start, date format and title display held until they are saved to the member record on the site.
/// Discarding restores the theme, language and values of the last load or save. The examples of the date
/// patterns are written for the day taken from the clock at the page's last rebuild.
class GeneralSettingsPageController : public EditingPageController
{
    Q_OBJECT
    QML_ELEMENT

    /// "monday" or "sunday".
    Q_PROPERTY(QString weekStart READ weekStart NOTIFY valuesChanged FINAL)
    /// The member's date pattern: one of `datePatterns` or whatever the member record held.
    Q_PROPERTY(QString dateFormat READ dateFormat NOTIFY valuesChanged FINAL)
    /// "localized" or "original".
    Q_PROPERTY(QString titleDisplayPreference READ titleDisplayPreference NOTIFY valuesChanged FINAL)
    /// The heading of the date format: "Date format (<example of the member's pattern>)".
    Q_PROPERTY(QString dateFormatHeading READ dateFormatHeading NOTIFY examplesChanged FINAL)
    /// The drop-down's entries in menu order: {value: pattern, text: pattern + "   (" + example + ")"}.
    Q_PROPERTY(QVariantList dateFormatItems READ dateFormatItems NOTIFY examplesChanged FINAL)

public:
    explicit GeneralSettingsPageController(QObject *parent = nullptr);

    /// Also takes the theme and language of the page's engine, then loads the values.
    void componentComplete() override;

    void setTheme(ThemeProvider *theme) { _theme = theme; }
    void setLanguage(LanguageProvider *language);
    /// The clock "today" is taken from at each rebuild (the system date); setting it rebuilds.
    void setClock(std::function<QDate()> clock);

    /// The six patterns of the drop-down, in menu order.
    static const QStringList &datePatterns();

    QString weekStart() const { return _weekStart; }
    QString dateFormat() const { return _dateFormat; }
    QString titleDisplayPreference() const { return _titleDisplayPreference; }
    QString dateFormatHeading() const;
    QVariantList dateFormatItems() const;

    /// `pattern` applied to the day of the last rebuild in the interface language.
    Q_INVOKABLE QString formatExample(const QString &pattern) const;

    /// Reads the starting values from the theme, the language and the signed-in member.
    Q_INVOKABLE void loadInitialValues();
    /// A press on a theme segment while editing: 0 light, 1 dark; the theme in force changes nothing.
    Q_INVOKABLE void pressTheme(int index);
    /// A press on a week-start segment while editing: 0 Sunday, any other Monday.
    Q_INVOKABLE void pressWeekStart(int index);
    /// A press on a title-display segment while editing: 0 in the member's language, any other original.
    Q_INVOKABLE void pressTitleDisplay(int index);
    /// A pattern chosen in the drop-down while editing; an empty one is ignored.
    Q_INVOKABLE void chooseDateFormat(const QString &pattern);
    /// The tick: starts a save without waiting for it; every press sends its own request.
    Q_INVOKABLE void save();

    /// Sends the settings to the site: true when it accepted them.
    QCoro::Task<bool> saveSettings();

Q_SIGNALS:
    void valuesChanged();
    void examplesChanged();
    /// A save finished (for tests and the end-to-end walk).
    void saveFinished(bool saved);

protected:
    QCoro::Task<bool> saveChanges(bool) override { return saveSettings(); }
    void discardChanges() override;

private:
    /// The application became active again: a rebuild after the next frame while the page is shown.
    void applicationBecameActive();
    void rebuild();
    void setValues(const QString &weekStart, const QString &dateFormat, const QString &titleDisplayPreference);
    void rememberInitialValues();
    void showSnackBar(const QString &message, int type) const;
    QString languageCode() const;

    QPointer<ThemeProvider> _theme;
    QPointer<LanguageProvider> _language;
    QMetaObject::Connection _languageConnection;
    std::function<QDate()> _clock = &QDate::currentDate;
    QDate _today;

    QString _weekStart = QStringLiteral("monday");
    QString _dateFormat = QStringLiteral("dd/MM/yyyy");
    QString _titleDisplayPreference = QStringLiteral("localized");
    bool _initialIsDarkMode = true;
    QString _initialLanguage;
    QString _initialWeekStart;
    QString _initialDateFormat;
    QString _initialTitleDisplayPreference;
    quint64 _saveSerial = 0;
};
