/*
 * Looks for an ffprobe executable and returns the first hit, or none. find() reads the
 * environment, supplies the real file test and, on Windows, a runner for where.exe, then hands
 * them to onPath or onWindows. onWindows asks where.exe first and returns its first acceptable
 * line; otherwise it collects candidates in order of preference and lets firstExisting choose. The
 * order in which candidates are appended is therefore the priority.
 */
#include "utils/ffprobe_search.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// isAbsoluteWindowsPath knows only backslashes, so a path such as "C:/tools" has to pass through
// here before it is tested.
QString windowsForm(const QString &path)
{
    QString form = path;
    form.replace(u'/', u'\\');
    return form;
}

// The folder itself without trailing separators, so that appending "\…" never doubles one.
QString withoutTrailingSeparator(QString folder)
{
    while (folder.endsWith(u'\\') && folder.size() > 3)
        folder.chop(1);
    return folder;
}

QString whereProgram(const QProcessEnvironment &environment)
{
    QString root = windowsForm(environment.value(u"SystemRoot"_s).trimmed());
    // A missing, empty or relative "SystemRoot" gives way to the usual folder, so the program
    // handed to the runner always has an absolute path.
    if (!FfprobeSearch::isAbsoluteWindowsPath(root))
        root = u"C:\\Windows"_s;
    return withoutTrailingSeparator(root) + u"\\System32\\where.exe"_s;
}

std::optional<QString> firstExisting(const QStringList &candidates, const FfprobeSearch::FileTest &fileExists)
{
    for (const QString &candidate : candidates) {
        if (fileExists(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

bool FfprobeSearch::isAbsoluteWindowsPath(const QString &path)
{
    if (path.startsWith(u"\\\\"))
        return path.size() > 2;
    // The length is tested first because at() needs a valid index. isLetter() alone would accept
    // letters such as "é", hence the ASCII bound. "C:tools" is refused: it is relative to the
    // current folder of that drive.
    return path.size() >= 3 && path.at(0).isLetter() && path.at(0).unicode() < 128 && path.at(1) == u':'
        && path.at(2) == u'\\';
}

std::optional<QString> FfprobeSearch::onPath(const QProcessEnvironment &environment, const FileTest &isExecutable)
{
    const QStringList entries = environment.value(u"PATH"_s).split(u':');
    for (const QString &entry : entries) {
        // On Unix an empty "PATH" entry stands for the working directory, so it has to be skipped
        // like a relative one.
        if (entry.isEmpty() || !QDir::isAbsolutePath(entry))
            continue;
        const QString candidate = QDir(entry).filePath(u"ffprobe"_s);
        if (isExecutable(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> FfprobeSearch::onWindows(const QProcessEnvironment &environment, const FileTest &fileExists,
                                                const ProcessRunner &run)
{
    // No output, as after a failed or timed-out run, is not the end: the search goes on with the
    // candidates below.
    if (const std::optional<QByteArray> output = run(whereProgram(environment), {u"ffprobe.exe"_s})) {
        const QStringList lines = QString::fromLocal8Bit(*output).split(u'\n');
        for (const QString &line : lines) {
            // Windows lines end in "\r\n"; the split leaves the "\r", which trimming removes.
            // Without that the file test would look for another name.
            const QString candidate = line.trimmed();
            if (!candidate.isEmpty() && isAbsoluteWindowsPath(windowsForm(candidate)) && fileExists(candidate))
                return candidate;
        }
    }

    QStringList candidates;
    const QStringList entries = environment.value(u"PATH"_s).split(u';');
    for (const QString &entry : entries) {
        const QString folder = windowsForm(entry.trimmed());
        if (folder.isEmpty() || !isAbsoluteWindowsPath(folder))
            continue;
        candidates.append(withoutTrailingSeparator(folder) + u"\\ffprobe.exe"_s);
    }
    candidates.append({u"C:\\ffmpeg\\bin\\ffprobe.exe"_s, u"C:\\Program Files\\ffmpeg\\bin\\ffprobe.exe"_s,
                       u"C:\\ProgramData\\chocolatey\\bin\\ffprobe.exe"_s});
    const QString profile = windowsForm(environment.value(u"USERPROFILE"_s).trimmed());
    // An unset or relative profile skips these folders, rather than yielding paths that start at
    // the root or in the working directory.
    if (isAbsoluteWindowsPath(profile)) {
        const QString home = withoutTrailingSeparator(profile);
        candidates.append({home + u"\\AppData\\Local\\Microsoft\\WinGet\\Links\\ffprobe.exe"_s,
                           home + u"\\scoop\\apps\\ffmpeg\\current\\bin\\ffprobe.exe"_s,
                           home + u"\\AppData\\Local\\Programs\\ffmpeg\\bin\\ffprobe.exe"_s});
    }
    const QString localData = windowsForm(environment.value(u"LOCALAPPDATA"_s).trimmed());
    if (isAbsoluteWindowsPath(localData))
        candidates.append(withoutTrailingSeparator(localData) + u"\\Microsoft\\WinGet\\Links\\ffprobe.exe"_s);
    return firstExisting(candidates, fileExists);
}

std::optional<QString> FfprobeSearch::find()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifdef Q_OS_WIN
    const FileTest exists = [](const QString &path) { return QFileInfo(path).isFile(); };
    const ProcessRunner run = [](const QString &program, const QStringList &arguments) -> std::optional<QByteArray> {
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments, QIODevice::ReadOnly);
        // Also false when the program could not be started. The wait blocks the caller for up to 5
        // seconds, plus 1 more after a kill.
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(1000);
            return std::nullopt;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return std::nullopt;
        return process.readAllStandardOutput();
    };
    return onWindows(environment, exists, run);
#else
    const FileTest executable = [](const QString &path) {
        const QFileInfo info(path);
        // Both tests are needed: a folder named "ffprobe" can carry the execute permission too.
        // Links are followed, so a link to an executable file counts.
        return info.isFile() && info.isExecutable();
    };
    return onPath(environment, executable);
#endif
}
