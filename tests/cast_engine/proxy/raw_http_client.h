#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

/// Sends raw bytes to a server on loopback and collects every byte until the server closes, without
/// blocking the event loop the server runs on.
struct RawHttpClient
{
    /// What came back, and whether the server ended with a reset instead of a clean close.
    struct Answer
    {
        QByteArray bytes;
        bool reset = false;
    };

    /// The whole answer; empty when the connection was refused or closed without an answer.
    static QByteArray exchange(quint16 port, const QByteArray &request, const QHostAddress &from = {},
                               int timeoutMs = 5000);
    /// Like `exchange`, telling a reset from a clean close.
    static Answer exchangeWithEnding(quint16 port, const QByteArray &request, int timeoutMs = 10000);
    /// A request for `url` (on loopback) with the given extra header lines.
    static QByteArray request(const QString &url, const QByteArray &extraHeaders = {},
                              const QByteArray &method = "GET");
    /// Whether a TCP connection to the port can be made at all.
    static bool canConnect(quint16 port);
};
