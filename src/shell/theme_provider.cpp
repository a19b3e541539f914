/*
 * Holds the dark or light choice and announces each change. The stored choice wins, then the
 * platform's answer, then dark; only a toggle writes to the store, so a platform answer is asked
 * for again at the next start.
 */
#include "shell/theme_provider.h"

#include "shell/shell_preferences.h"
#include "shell/shell_services.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>
#include <QTimer>

ThemeProvider::ThemeProvider(ShellPreferences *preferences, std::function<bool()> platformIsDark, QObject *parent)
    : QObject(parent)
    , _preferences(preferences)
    , _platformIsDark(std::move(platformIsDark))
{
    loadTheme();
}

ThemeProvider *ThemeProvider::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    auto *provider = ShellServices::fromEngine(qmlEngine)->theme();
    // Without this the QML engine would take ownership of the singleton and delete it.
    QQmlEngine::setObjectOwnership(provider, QQmlEngine::CppOwnership);
    return provider;
}

bool ThemeProvider::paletteIsDark()
{
    // The palette needs a GUI application; without one the answer is dark.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return true;
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

void ThemeProvider::loadTheme()
{
    const std::optional<bool> stored = _preferences->themeDark();
    _isDarkMode = stored ? *stored : (_platformIsDark ? _platformIsDark() : true);
    Q_EMIT changed();
}

void ThemeProvider::toggleTheme()
{
    _isDarkMode = !_isDarkMode;
    _preferences->setThemeDark(_isDarkMode);
    Q_EMIT changed();
}
