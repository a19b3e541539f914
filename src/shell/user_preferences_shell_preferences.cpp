/*
 * Forwards the theme and language choices to a preference store object created anew for each call
 * on the same data directory.
 */
#include "shell/user_preferences_shell_preferences.h"

#include "core/user_preferences.h"

UserPreferencesShellPreferences::UserPreferencesShellPreferences(const QString &dataDir)
    : _dataDir(dataDir)
{
}

std::optional<bool> UserPreferencesShellPreferences::themeDark() const
{
    return UserPreferences(_dataDir).getThemeApp();
}

void UserPreferencesShellPreferences::setThemeDark(bool dark)
{
    UserPreferences(_dataDir).setThemeApp(dark);
}

QString UserPreferencesShellPreferences::language() const
{
    // With no language stored the caller gets an empty string.
    return UserPreferences(_dataDir).getLanguage().value_or(QString());
}

void UserPreferencesShellPreferences::setLanguage(const QString &code)
{
    UserPreferences(_dataDir).setLanguage(code);
}
