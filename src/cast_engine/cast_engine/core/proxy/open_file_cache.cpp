/*
 * Hands out read-only descriptors by path and closes them by age. The map owns what it holds, so
 * each removal closes the descriptor first. One single-shot timer serves all entries: a new
 * opening arms it when idle, and closeExpired() arms it again while entries remain.
 */
#include "cast_engine/core/proxy/open_file_cache.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace cast_engine {

namespace {

// A receiver reads one film at a time, now and then with a second file beside it; more than this is a change
// of film.
constexpr qsizetype maxOpenFiles = 4;

} // namespace

OpenFileCache::OpenFileCache(std::chrono::milliseconds maxAge)
    : _maxAge(maxAge)
{
    _expiry.setSingleShot(true);
    QObject::connect(&_expiry, &QTimer::timeout, &_expiry, [this] { closeExpired(); });
}

OpenFileCache::~OpenFileCache()
{
    clear();
}

int OpenFileCache::descriptor(const QString &path)
{
    const auto now = std::chrono::steady_clock::now();
    const auto found = _entries.constFind(path);
    // A hit leaves the opening time as it is, so steady requests do not prolong an entry.
    if (found != _entries.constEnd() && now - found->opened < _maxAge)
        return found->descriptor;
    if (found != _entries.constEnd()) {
        ::close(found->descriptor);
        _entries.erase(found);
    }
    const int opened = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (opened < 0)
        return -1;
    // Room is made only after a successful open, so a failing path evicts nothing.
    if (_entries.size() >= maxOpenFiles) {
        auto oldest = _entries.constBegin();
        for (auto entry = _entries.constBegin(); entry != _entries.constEnd(); ++entry) {
            if (entry->opened < oldest->opened)
                oldest = entry;
        }
        ::close(oldest->descriptor);
        _entries.erase(oldest);
    }
    _entries.insert(path, {opened, now});
    // A running timer is due no later than this entry: at 5000 ms, files opened at 0 and 3000
    // share the shot at 5000, which closes the first and waits 2000 more.
    if (!_expiry.isActive())
        _expiry.start(_maxAge);
    return opened;
}

void OpenFileCache::clear()
{
    for (const Entry &entry : std::as_const(_entries))
        ::close(entry.descriptor);
    _entries.clear();
    _expiry.stop();
}

void OpenFileCache::closeExpired()
{
    const auto now = std::chrono::steady_clock::now();
    auto next = std::chrono::steady_clock::time_point::max();
    _entries.removeIf([&](QHash<QString, Entry>::iterator entry) {
        if (now - entry->opened < _maxAge) {
            next = std::min(next, entry->opened + _maxAge);
            return false;
        }
        ::close(entry->descriptor);
        return true;
    });
    // Rounded up, as a wait cut to whole milliseconds could end before the entry is due.
    if (!_entries.isEmpty())
        _expiry.start(std::chrono::ceil<std::chrono::milliseconds>(next - now));
}

} // namespace cast_engine
