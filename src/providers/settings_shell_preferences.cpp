/*
 * Stores the theme and language choices as two keys of an INI file, syncing after each change so
 * that it does not wait for a later flush.
 */
#include "providers/settings_shell_preferences.h"

using namespace Qt::StringLiterals;

namespace reelmonde {

SettingsShellPreferences::SettingsShellPreferences(const QString &iniPath)
    : _settings(iniPath, QSettings::IniFormat)
{
}

std::optional<bool> SettingsShellPreferences::themeDark() const
{
    const QVariant value = _settings.value(u"reelmonde_theme_dark"_s);
    // A missing key means no choice was made, which must stay distinct from a stored false.
    if (!value.isValid())
        return std::nullopt;
    return value.toBool();
}

void SettingsShellPreferences::setThemeDark(bool dark)
{
    _settings.setValue(u"reelmonde_theme_dark"_s, dark);
    _settings.sync();
}

QString SettingsShellPreferences::language() const
{
    return _settings.value(u"reelmonde_language"_s).toString();
}

void SettingsShellPreferences::setLanguage(const QString &code)
{
    _settings.setValue(u"reelmonde_language"_s, code);
    _settings.sync();
}

} // namespace reelmonde
