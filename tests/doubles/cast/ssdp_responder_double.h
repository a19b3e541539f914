#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

/// An SSDP responder on a unicast port of 127.0.0.1: records every datagram exactly as it arrived, with
/// its arrival time, and answers each one with the scripted answers, sent back to its sender.
class SsdpResponderDouble : public QObject
{
    Q_OBJECT

public:
    struct Datagram
    {
        QByteArray data;
        QHostAddress sender;
        /// Milliseconds since `listen`.
        qint64 arrivedAfter = 0;
    };

    explicit SsdpResponderDouble(QObject *parent = nullptr);

    /// Binds 127.0.0.1 on `port` (0: a free one).
    bool listen(quint16 port = 0);
    quint16 port() const { return _socket.localPort(); }

    /// The datagrams sent back for every search received, in order.
    void setAnswers(const QList<QByteArray> &answers) { _answers = answers; }
    /// A standard answer of a media renderer whose description is at `location`.
    static QByteArray rendererAnswer(const QByteArray &location, const QByteArray &uuid);

    const QList<Datagram> &received() const { return _received; }

Q_SIGNALS:
    void datagramReceived();

private:
    void onReadyRead();

    QUdpSocket _socket;
    QElapsedTimer _clock;
    QList<QByteArray> _answers;
    QList<Datagram> _received;
};
