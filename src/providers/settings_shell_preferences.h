#pragma once

#include "providers/shell_preferences.h"

#include <QSettings>

namespace reelmonde {

/// The providers' choices in the preference file of the data directory.
class SettingsShellPreferences : public ShellPreferences
{
public:
    explicit SettingsShellPreferences(const QString &iniPath);

    std::optional<bool> themeDark() const override;
    void setThemeDark(bool dark) override;
    QString language() const override;
    void setLanguage(const QString &code) override;

private:
    mutable QSettings _settings;
};

} // namespace reelmonde
