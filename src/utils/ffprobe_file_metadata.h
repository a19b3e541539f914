#pragma once

#include "utils/ffprobe_search.h"
#include "utils/file_metadata.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

/// Reads the technical facts of a local file, a file on a network share or a web URL with FFmpeg's ffprobe,
/// run once per request as a separate process with an argument list (never through a shell). The target
/// is the argument after "-i": a web URL as it is, anything else as "file:" + the path with its own
/// separators, so that no path can choose another protocol ("concat:", "subfile:"), and
/// "-protocol_whitelist" limits ffprobe to the file protocol or to the web ones. A run that has not ended
/// within the run limit is killed. Nothing fails: a missing tool, a failed or killed run, or a report that
/// does not read give the record of the size and extension alone. Never logs a target (a URL may carry an
/// access token). Interface thread; the caller's loop runs while ffprobe does.
class FfprobeFileMetadata
{
public:
    /// Finds the tool; FfprobeSearch::find by default.
    using ToolFinder = std::function<std::optional<QString>()>;

    /// The facts of `path`; `ext` is handed back unchanged in the record.
    QCoro::Task<FileMetadata> getFileMetadata(QString path, QString ext) const;

    /// The longest a run may take before it is killed; 30 s.
    void setRunLimit(std::chrono::milliseconds limit) { _runLimit = limit; }
    std::chrono::milliseconds runLimit() const { return _runLimit; }
    void setToolFinder(ToolFinder finder) { _findTool = std::move(finder); }

    /// What ffprobe is asked to open: empty for a blank path, a trimmed "http://" or "https://" URL as it
    /// is, else "file:" + the trimmed path.
    static QString targetFor(const QString &path);
    static bool isRemoteTarget(const QString &target);
    /// The full argument list for a target.
    static QStringList arguments(const QString &target);
    /// The record from ffprobe's JSON report; `sizeMb` is the file's own size (0 takes the report's).
    static FileMetadata parse(const QByteArray &report, const QString &ext, double sizeMb);
    /// The quality label of a resolution text by the numbers it contains ("1920x800" gives "1080p").
    static QString quality(const QString &resolution);
    /// Frames per second of a rate such as "24000/1001", rounded; 0 when unreadable.
    static int fpsFromRate(const QString &rate);
    /// Euclid on the absolute values; 1 when both are 0.
    static qint64 gcd(qint64 a, qint64 b);

private:
    std::chrono::milliseconds _runLimit {30'000};
    ToolFinder _findTool = [] { return FfprobeSearch::find(); };
};
