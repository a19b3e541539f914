#pragma once

#include <QByteArray>
#include <QHostAddress>

/// Sends raw bytes to a server on loopback and collects every byte until the server closes, without
/// blocking the event loop the server runs on.
struct RawHttpClient
{
    /// The whole answer; empty when the connection was refused or closed without an answer.
    static QByteArray exchange(quint16 port, const QByteArray &request, const QHostAddress &from = {},
                               int timeoutMs = 5000);
    /// Whether a TCP connection to the port can be made at all.
    static bool canConnect(quint16 port);
};
