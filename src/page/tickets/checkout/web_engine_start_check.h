#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

/// Whether the embedded web engine may be started in this process. Chromium ends the whole process when it
/// starts as root with its sandbox on, and Qt's web engine aborts it when its helper program is missing, so
/// the checkout asks first and shows its message instead of a web view.
class WebEngineStartCheck
{
public:
    /// What the answer depends on.
    struct Facts
    {
        /// The process runs as root.
        bool root = false;
        QProcessEnvironment environment;
        /// The program's arguments, its name first.
        QStringList arguments;
        /// The web engine's helper program exists at the place the engine looks for it.
        bool helperFound = true;
    };

    /// False when the helper program is missing, or when the process runs as root without the sandbox
    /// switched off: by the web engine's variable "QTWEBENGINE_DISABLE_SANDBOX" (set at all), or by
    /// "--no-sandbox" in its flags ("QTWEBENGINE_CHROMIUM_FLAGS") or among the program's arguments.
    static bool canStart(const Facts &facts);
    /// The same for the running process.
    static bool canStartHere();
    /// Where the engine looks for its helper program: "QTWEBENGINEPROCESS_PATH" when set, else Qt's folder
    /// of helper programs, else the program's own folder.
    static bool helperFoundHere(const QProcessEnvironment &environment);
};
