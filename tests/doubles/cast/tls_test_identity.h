#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <optional>

/// A self-signed certificate for 127.0.0.1 and its key, made by openssl at test time in a folder the
/// caller owns (a temporary one): never a file of the checkout.
struct TlsTestIdentity
{
    QSslCertificate certificate;
    QSslKey key;

    /// None, with openssl's complaint in `error`, when openssl is missing or fails.
    static std::optional<TlsTestIdentity> make(const QString &directory, QString *error);
};
