#pragma once

#include <QString>

#include <optional>

/// The stored choices the providers keep: "reelmonde_theme_dark" and "reelmonde_language".
class ShellPreferences
{
public:
    virtual ~ShellPreferences() = default;
    virtual std::optional<bool> themeDark() const = 0;
    virtual void setThemeDark(bool dark) = 0;
    virtual QString language() const = 0;
    virtual void setLanguage(const QString &code) = 0;
};
