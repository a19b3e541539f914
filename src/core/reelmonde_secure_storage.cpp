/*
 * Reads, writes and deletes secrets through keychain jobs wrapped in coroutines. The public
 * methods choose the key and leave the work to the static read, write and remove, each of which
 * starts one job, waits for its finished signal and sorts the outcome into success, no store, or
 * an exception. When no store can be reached, AppState's volatileSecrets takes its place, and the
 * three share its "service/key" naming.
 */
#include "core/reelmonde_secure_storage.h"

#include "core/app_state.h"

#include <QLoggingCategory>

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

Q_LOGGING_CATEGORY(lcSecureStore, "reelmonde.securestore")

using namespace Qt::StringLiterals;

namespace {

// Changing this text would leave a token already in the store unfound.
const QString tokenKey = u"reelmonde_auth_token"_s;

struct JobDeleter
{
    // The coroutine resumes from the job's own finished signal, so the job may still be on the
    // call stack; deletion waits for the event loop.
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template<typename JobType> std::unique_ptr<JobType, JobDeleter> makeJob(const QString &service, const QString &key)
{
    std::unique_ptr<JobType, JobDeleter> job(new JobType(service));
    // With auto-delete off, the unique_ptr is the job's one owner, and error and data can still be
    // read after the signal.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// qtkeychain reports an unreachable Secret Service (no D-Bus session, no keyring daemon) as OtherError.
bool noSecureStore(const QKeychain::Job &job)
{
    if (job.error() == QKeychain::NoBackendAvailable || job.error() == QKeychain::NotImplemented)
        return true;
    // OtherError covers unrelated failures as well, so the message text decides; one that does not
    // mention D-Bus ends as an exception in the callers.
    return job.error() == QKeychain::OtherError
        && (job.errorString().contains(u"D-Bus") || job.errorString().contains(u"org.freedesktop.DBus.Error"));
}

void warnNoSecureStore()
{
    qCWarning(lcSecureStore) << "No secure store is available; credentials are kept in memory for this run only";
}

} // namespace

ReelmondeSecureStorage::ReelmondeSecureStorage(const QString &service)
    : _service(service)
{
}

QString ReelmondeSecureStorage::storageKeyForCacheKey(const QString &cacheKey)
{
    // The URL-safe alphabet has no "/" or "+", so the result is plain ASCII whatever the cache key
    // contains: "nas" becomes "bmFz".
    return QString::fromLatin1(cacheKey.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

QString ReelmondeSecureStorage::nasKey(const QString &cacheKey)
{
    return u"reelmonde_nas_token_"_s + storageKeyForCacheKey(cacheKey);
}

// Service and key are taken by value because the coroutine can outlive the caller's expression;
// references could dangle across the co_await.
QCoro::Task<std::optional<QString>> ReelmondeSecureStorage::read(QString service, QString key)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::NoError)
        co_return job->textData();
    const bool unreachable = noSecureStore(*job);
    if (unreachable)
        warnNoSecureStore();
    // A secret written while the store could not be reached was kept in memory; it stands for this run
    // even when the store answers again.
    if (unreachable || job->error() == QKeychain::EntryNotFound) {
        const auto &secrets = AppState::instance().volatileSecrets();
        const auto it = secrets.constFind(service + u'/' + key);
        co_return it == secrets.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    // Other failures throw instead of returning none, so that a failed read is not mistaken for a
    // secret that was never stored.
    throw SecureStorageError("secure store read failed: " + job->errorString().toStdString());
}

QCoro::Task<> ReelmondeSecureStorage::write(QString service, QString key, QString secret)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service, key);
    job->setTextData(secret);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    if (job->error() == QKeychain::NoError)
        co_return;
    if (noSecureStore(*job)) {
        warnNoSecureStore();
        // Counts as success for the caller: read finds the secret under this same text for as long
        // as the store is unreachable or lacks the entry.
        AppState::instance().volatileSecrets().insert(service + u'/' + key, secret);
        co_return;
    }
    throw SecureStorageError("secure store write failed: " + job->errorString().toStdString());
}

QCoro::Task<> ReelmondeSecureStorage::remove(QString service, QString key)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service, key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    // Dropped whatever the job answered and before a possible throw; a leftover copy would be
    // returned by read once the store reports the entry as not found.
    AppState::instance().volatileSecrets().remove(service + u'/' + key);
    // An entry that is already absent counts as deleted, so removal can be repeated.
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound || noSecureStore(*job))
        co_return;
    throw SecureStorageError("secure store delete failed: " + job->errorString().toStdString());
}

QCoro::Task<std::optional<QString>> ReelmondeSecureStorage::getToken() const
{
    // Hands on read's own task. Its arguments are copied into that coroutine, so the task does not
    // refer back to this object.
    return read(_service, tokenKey);
}

QCoro::Task<> ReelmondeSecureStorage::setToken(QString token) const
{
    return write(_service, tokenKey, token);
}

QCoro::Task<> ReelmondeSecureStorage::removeToken() const
{
    return remove(_service, tokenKey);
}

QCoro::Task<std::optional<QString>> ReelmondeSecureStorage::getNasToken(QString cacheKey) const
{
    if (cacheKey.isEmpty())
        co_return std::nullopt;
    co_return co_await read(_service, nasKey(cacheKey));
}

QCoro::Task<> ReelmondeSecureStorage::setNasToken(QString cacheKey, QString token) const
{
    // An empty token returns without touching the store, so one saved earlier stays until
    // removeNasToken deletes it.
    if (cacheKey.isEmpty() || token.isEmpty())
        co_return;
    co_await write(_service, nasKey(cacheKey), token);
}

QCoro::Task<> ReelmondeSecureStorage::removeNasToken(QString cacheKey) const
{
    if (cacheKey.isEmpty())
        co_return;
    co_await remove(_service, nasKey(cacheKey));
}
