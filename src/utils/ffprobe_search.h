#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// Where the ffprobe executable is found. Only absolute places count, so that no file planted in the
/// working directory or behind a relative PATH entry is ever started. The searches are pure functions of
/// the environment, a file test and a process runner, so their order can be checked on any platform; find()
/// runs the search of the platform the client runs on, again on every call.
class FfprobeSearch
{
public:
    /// True when a file is there (and, for the PATH search of Unix systems, executable).
    using FileTest = std::function<bool(const QString &path)>;
    /// Starts a program by absolute path, without a shell; its standard output when it exited with code 0,
    /// else none.
    using ProcessRunner
        = std::function<std::optional<QByteArray>(const QString &program, const QStringList &arguments)>;

    /// Unix systems: "ffprobe" in the first absolute entry of "PATH" (split at ":") that holds an executable
    /// one; relative and empty entries are skipped.
    static std::optional<QString> onPath(const QProcessEnvironment &environment, const FileTest &isExecutable);
    /// Windows, first hit wins: the lines of "where ffprobe.exe" (the system's where.exe, started by its
    /// absolute path below "SystemRoot"); "ffprobe.exe" in each absolute entry of "PATH" (split at ";");
    /// then the usual install folders (ffmpeg's own, Program Files, Chocolatey, and below "USERPROFILE"
    /// WinGet, Scoop and the per-user programs, below "LOCALAPPDATA" WinGet).
    static std::optional<QString> onWindows(const QProcessEnvironment &environment, const FileTest &fileExists,
                                            const ProcessRunner &run);
    /// The search of this platform on the real file system and environment.
    static std::optional<QString> find();

    /// A drive path ("C:\…") or a network share ("\\server\…"), after "/" was read as "\".
    static bool isAbsoluteWindowsPath(const QString &path);
};
