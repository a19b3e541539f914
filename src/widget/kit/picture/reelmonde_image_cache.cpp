/*
 * Keeps downloaded pictures as files named by a hash of their url, beside a JSON index of when
 * each was stored and last used. fetch answers from disk when cachedFile finds a fresh entry;
 * otherwise it joins or queues a download, which startNext runs within the limit on parallel
 * requests. onReply stores the body, evicts the least recently used files over the limit, answers
 * the waiters through complete and starts the next download. Index changes are gathered by a timer
 * and written together.
 */
#include "widget/kit/picture/reelmonde_image_cache.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

ReelmondeImageCache *ReelmondeImageCache::_instance = nullptr;
QList<ReelmondeImageCache *> ReelmondeImageCache::_live;

namespace {

const QString indexName = u"reelmondeImageCache.json"_s;

// Writes the bytes to a file beside `path` and renames it over `path`, so that no reader sees half a file. Not
// synced to the disk: a picture lost with a crash is fetched again, and a sync for every poster stalled the
// interface thread of a scrolled grid.
bool writeReplacing(const QString &path, const QByteArray &bytes)
{
    // Beside the target, so that the rename stays within one file system.
    const QString part = path + u".part"_s;
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        file.remove();
        return false;
    }
    // Closing flushes buffered bytes; a rename before it could expose an incomplete file.
    file.close();
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace

ReelmondeImageCache::ReelmondeImageCache(const QString &directory, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , _directory(directory)
    , _network(network ? network : new QNetworkAccessManager(this))
    , _clock([] { return QDateTime::currentDateTimeUtc(); })
    , _saveTimer(new QTimer(this))
{
    _saveTimer->setSingleShot(true);
    _saveTimer->setInterval(1000);
    connect(_saveTimer, &QTimer::timeout, this, [this] { saveIndex(); });
    // The directory has to exist first, since the canonical path of a missing one is empty.
    // Resolving links here lets ownsFile compare directories as plain strings.
    QDir().mkpath(_directory);
    _directory = QFileInfo(_directory).canonicalFilePath();
    loadIndex();
    _live.append(this);
}

ReelmondeImageCache::~ReelmondeImageCache()
{
    // A running timer means changes not yet written, so they are saved now.
    if (_saveTimer->isActive())
        saveIndex();
    if (_instance == this)
        _instance = nullptr;
    _live.removeOne(this);
}

bool ReelmondeImageCache::ownsFile(const QString &path)
{
    const QFileInfo info(path);
    const QString dir = info.canonicalPath();
    // The file's directory must equal a live cache's directory, so files in subfolders do not
    // count. The index lies there too but is no picture.
    return info.isFile() && info.fileName() != indexName
        && std::any_of(_live.cbegin(), _live.cend(),
                       [&dir](const ReelmondeImageCache *c) { return c->_directory == dir; });
}

ReelmondeImageCache *ReelmondeImageCache::instance()
{
    if (!_instance) {
        QString base = qEnvironmentVariable("REELMONDE_DATA_DIR");
        if (base.isEmpty())
            base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // Owned by the application object, whose destruction also runs the destructor's last save.
        _instance = new ReelmondeImageCache(base + u"/reelmondeImageCache"_s, nullptr, QCoreApplication::instance());
    }
    return _instance;
}

bool ReelmondeImageCache::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

QString ReelmondeImageCache::keyOf(const QUrl &url)
{
    // The 40 hex digits serve as both index key and file name, so urls that differ just in their
    // query get separate files.
    return QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex());
}

QString ReelmondeImageCache::fileOf(const QString &key) const
{
    return _directory + u'/' + key;
}

void ReelmondeImageCache::loadIndex()
{
    QFile file(_directory + u'/' + indexName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A damaged index parses to an empty object, and the cache then starts without entries.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        // JSON numbers are doubles, which hold present-day milliseconds since the epoch exactly.
        Entry e {o.value(u"url"_s).toString(),
                 QDateTime::fromMSecsSinceEpoch(qint64(o.value(u"stored"_s).toDouble()), Qt::UTC),
                 QDateTime::fromMSecsSinceEpoch(qint64(o.value(u"used"_s).toDouble()), Qt::UTC)};
        // An entry whose file has gone is dropped, and its picture is fetched again on demand.
        if (!e.url.isEmpty() && QFile::exists(fileOf(it.key())))
            _index.insert(it.key(), e);
    }
}

void ReelmondeImageCache::saveIndex() const
{
    QJsonObject root;
    for (auto it = _index.begin(); it != _index.end(); ++it) {
        root.insert(it.key(),
                    QJsonObject {{u"url"_s, it->url},
                                 {u"stored"_s, double(it->stored.toMSecsSinceEpoch())},
                                 {u"used"_s, double(it->used.toMSecsSinceEpoch())}});
    }
    writeReplacing(_directory + u'/' + indexName, QJsonDocument(root).toJson(QJsonDocument::Compact));
}

void ReelmondeImageCache::saveIndexSoon()
{
    // A running timer is not restarted: under a steady stream of changes, a restart each time
    // would keep putting the save off.
    if (!_saveTimer->isActive())
        _saveTimer->start();
}

QString ReelmondeImageCache::cachedFile(const QUrl &url)
{
    const QString key = keyOf(url);
    auto it = _index.find(key);
    if (it == _index.end())
        return {};
    const QDateTime now = _clock();
    // Age counts from the download and not from the last use, so a picture in constant use is
    // still renewed. The stale entry stays until a new download replaces it or it is evicted.
    if (it->stored.addDays(_staleDays) < now || !QFile::exists(fileOf(key)))
        return {};
    // evict orders entries by this time, so a hit protects the file from early removal.
    it->used = now;
    saveIndexSoon();
    return fileOf(key);
}

void ReelmondeImageCache::fetch(const QUrl &url, QObject *receiver, Done done)
{
    // Becomes null when the receiver is destroyed, and done is then not called. A null receiver
    // gets no answer either.
    const QPointer<QObject> guard(receiver);
    if (!isFetchable(url)) {
        // Answered from the event loop, so done does not run before fetch has returned; the cached
        // case below does the same.
        QTimer::singleShot(0, this, [guard, done] {
            if (guard)
                done(QString());
        });
        return;
    }
    const QString local = cachedFile(url);
    if (!local.isEmpty()) {
        QTimer::singleShot(0, this, [guard, done, local] {
            if (guard)
                done(local);
        });
        return;
    }
    const QString key = keyOf(url);
    // Has to be asked before the append, since operator[] creates the key. A second fetch of a url
    // under way just adds its waiter and shares the download.
    const bool pending = _waiting.contains(key);
    _waiting[key].append({guard, std::move(done)});
    if (pending)
        return;
    _queue.append({key, url});
    startNext();
}

void ReelmondeImageCache::startNext()
{
    // Runs after each new request and each finished one, so free places are filled while urls
    // wait.
    while (_active < _maxConcurrent && !_queue.isEmpty()) {
        // Named copies: the lint's clang 14 cannot capture structured bindings in a lambda.
        const auto next = _queue.takeFirst();
        const QString key = next.first;
        const QUrl url = next.second;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(30000);
        QNetworkReply *reply = _network->get(request);
        ++_active;
        // The limit applies while data arrives. An abort ends in finished with an error, so
        // onReply still frees the place and answers the waiters.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > maxBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, key, url] { onReply(reply, key, url); });
    }
}

void ReelmondeImageCache::onReply(QNetworkReply *reply, const QString &key, const QUrl &url)
{
    // The reply is emitting the signal being handled, so it must not be deleted directly.
    reply->deleteLater();
    // Lowered before startNext below, which would otherwise still see the place as taken.
    --_active;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString file;
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        const QByteArray body = reply->readAll();
        if (!body.isEmpty() && writeReplacing(fileOf(key), body)) {
            const QDateTime now = _clock();
            _index.insert(key, {url.toString(QUrl::FullyEncoded), now, now});
            evict();
            saveIndexSoon();
            file = fileOf(key);
        }
    }
    // Reached on failure too, with an empty path, so that no waiter is left hanging.
    complete(key, file);
    startNext();
}

void ReelmondeImageCache::complete(const QString &key, const QString &file)
{
    // Taken out of the map before the calls: a done that fetches the same url again starts a new
    // list and leaves this one unchanged.
    const QList<Waiter> waiters = _waiting.take(key);
    for (const Waiter &w : waiters) {
        // Tested just before each call, because an earlier done may have destroyed this receiver.
        if (w.receiver)
            w.done(file);
    }
}

void ReelmondeImageCache::evict()
{
    // Each pass scans the whole index for the entry with the oldest use and removes it, until the
    // count is back at the limit.
    while (_index.size() > _maxObjects) {
        auto oldest = _index.cbegin();
        for (auto it = _index.cbegin(); it != _index.cend(); ++it) {
            if (it->used < oldest->used)
                oldest = it;
        }
        // The file goes first, because the key cannot be read through the iterator after the
        // erase.
        QFile::remove(fileOf(oldest.key()));
        _index.erase(oldest);
    }
}
