#pragma once

#include "shell/shell_preferences.h"

/// The providers' choices kept through the preference store of a data directory.
class UserPreferencesShellPreferences : public ShellPreferences
{
public:
    explicit UserPreferencesShellPreferences(const QString &dataDir);

    std::optional<bool> themeDark() const override;
    void setThemeDark(bool dark) override;
    QString language() const override;
    void setLanguage(const QString &code) override;

private:
    QString _dataDir;
};
