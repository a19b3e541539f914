#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>
#include <stdexcept>

/// The platform's secure store failed to read, write or delete.
class SecureStorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The only accessor of the secure credential store (qtkeychain: Credential Manager on Windows, the Secret
/// Service elsewhere): the member's bearer token and one session token per media server. Holds no state:
/// every instance sees the same store. Never falls back to a clear-text file: when the platform has no secure
/// store the secrets live in the current AppState's memory for this run only, with a warning that names no
/// secret. Interface thread only.
class ReelmondeSecureStorage
{
public:
    /// service names the keychain entries; tests use a service of their own.
    explicit ReelmondeSecureStorage(const QString &service = QStringLiteral("Reelmonde"));

    QCoro::Task<std::optional<QString>> getToken() const;
    QCoro::Task<> setToken(QString token) const;
    QCoro::Task<> removeToken() const;
    /// An empty cache key reads nothing, writes nothing and deletes nothing; an empty token is not stored.
    QCoro::Task<std::optional<QString>> getNasToken(QString cacheKey) const;
    QCoro::Task<> setNasToken(QString cacheKey, QString token) const;
    QCoro::Task<> removeNasToken(QString cacheKey) const;

    /// URL-safe Base64, padded, of the UTF-8 bytes of a media server's cache key.
    static QString storageKeyForCacheKey(const QString &cacheKey);
    static QString nasKey(const QString &cacheKey);

private:
    static QCoro::Task<std::optional<QString>> read(QString service, QString key);
    static QCoro::Task<> write(QString service, QString key, QString secret);
    static QCoro::Task<> remove(QString service, QString key);

    QString _service;
};
