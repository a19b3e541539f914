#pragma once

#include "generated/s.h"
#include "shell/language_provider.h"
#include "shell/shell_services.h"
#include "shell/user_preferences_shell_preferences.h"

#include <QJSEngine>
#include <QTemporaryDir>

/// The shell services the interface kit reads (the language provider), for tests that load the kit without
/// the client's window. Its preferences live in a throwaway folder; the language starts in English.
struct KitShell
{
    QTemporaryDir dataDir;
    UserPreferencesShellPreferences preferences {dataDir.path()};
    LanguageProvider language {&preferences, catalogueHooks(), QStringLiteral("en_US")};
    ShellServices services;

    KitShell() { services.setLanguage(&language); }

    static LanguageProvider::Hooks catalogueHooks()
    {
        LanguageProvider::Hooks hooks;
        hooks.loadCatalogue = [](const QString &code) { return S::load(code) != nullptr; };
        return hooks;
    }

    void attachTo(QJSEngine *engine) { ShellServices::attach(engine, &services); }
};
