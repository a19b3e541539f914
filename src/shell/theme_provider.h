#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

class ShellPreferences;

/// The interface theme choice, dark or light, kept in the preference store.
class ThemeProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// True for the dark theme; true until the stored choice is loaded.
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY changed FINAL)

public:
    /// `platformIsDark` answers the platform's brightness when nothing is stored.
    ThemeProvider(ShellPreferences *preferences, std::function<bool()> platformIsDark, QObject *parent = nullptr);

    static ThemeProvider *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    bool isDarkMode() const { return _isDarkMode; }
    /// Flips the theme and stores the new choice.
    Q_INVOKABLE void toggleTheme();

    /// The platform's brightness read from the application palette.
    static bool paletteIsDark();

Q_SIGNALS:
    void changed();

private:
    void loadTheme();

    ShellPreferences *_preferences;
    std::function<bool()> _platformIsDark;
    bool _isDarkMode = true;
};
