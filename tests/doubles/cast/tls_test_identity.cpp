/*
 * Runs the openssl command to write a key and a self-signed certificate into the given folder,
 * then reads both back into Qt's types. Each failing step returns nothing and, if the caller
 * passed an error string, says why.
 */
#include "doubles/cast/tls_test_identity.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

std::optional<TlsTestIdentity> TlsTestIdentity::make(const QString &directory, QString *error)
{
    const QDir folder(directory);
    const QString certificatePath = folder.filePath(u"receiver.crt"_s);
    const QString keyPath = folder.filePath(u"receiver.key"_s);
    QProcess openssl;
    // Merged so that openssl's complaints on stderr reach the error text through readAll.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // The key is written without a passphrase, so QSslKey can read it below. The address is also a
    // subject alternative name, which clients match when connecting by IP.
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"1"_s, u"-subj"_s,
                   u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, keyPath, u"-out"_s,
                   certificatePath});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (error)
            *error = u"openssl failed: "_s + openssl.errorString() + u' ' + QString::fromLocal8Bit(openssl.readAll());
        return std::nullopt;
    }
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"openssl wrote no certificate or key"_s;
        return std::nullopt;
    }
    TlsTestIdentity identity {QSslCertificate(certificateFile.readAll()), QSslKey(keyFile.readAll(), QSsl::Rsa)};
    // Unreadable data gives null objects rather than an error, hence the explicit check.
    if (identity.certificate.isNull() || identity.key.isNull()) {
        if (error)
            *error = u"openssl's certificate or key does not read"_s;
        return std::nullopt;
    }
    return identity;
}
