#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

/// A DNS-SD responder on a unicast port of 127.0.0.1, as a Chromecast's would answer: questions for
/// PTR, SRV, A and TXT records of its services are answered to their sender, and every question is
/// recorded. It has a small DNS writer and reader of its own, so that it does not share the client's
/// mistakes. Scriptable: several addresses and TXT strings, silence, datagrams sent before each answer
/// (malformed ones, say), and whether a PTR answer carries the other records as additionals.
class MdnsResponderDouble : public QObject
{
    Q_OBJECT

public:
    struct Service
    {
        /// The instance label, "Chromecast-Living-Room" in "Chromecast-Living-Room._googlecast._tcp.local".
        QByteArray instance;
        QByteArray serviceType = "_googlecast._tcp.local";
        QByteArray host = "cast-double.local";
        quint16 port = 8009;
        QList<QByteArray> txt;
        QList<QHostAddress> addresses {QHostAddress::LocalHost};
        quint32 ttl = 120;

        QByteArray instanceName() const { return instance + '.' + serviceType; }
    };

    struct Question
    {
        QByteArray name;
        quint16 type = 0;
    };

    static constexpr quint16 typeA = 1;
    static constexpr quint16 typePtr = 12;
    static constexpr quint16 typeTxt = 16;
    static constexpr quint16 typeSrv = 33;

    explicit MdnsResponderDouble(QObject *parent = nullptr);

    /// Binds 127.0.0.1 on `port` (0: a free one).
    bool listen(quint16 port = 0);
    quint16 port() const { return _socket.localPort(); }

    void setServices(const QList<Service> &services) { _services = services; }
    /// Answers nothing; questions are still recorded.
    void setSilent(bool silent) { _silent = silent; }
    /// Leaves the first `count` questions unanswered, as a receiver that wakes up late would.
    void setUnansweredQuestions(int count) { _unanswered = count; }
    /// Whether a PTR answer also carries the SRV, TXT and A records (as real responders do); on by
    /// default.
    void setAdditionalRecords(bool additional) { _additionalRecords = additional; }
    /// Sent to the asker before each answer.
    void setPrefaceDatagrams(const QList<QByteArray> &datagrams) { _preface = datagrams; }

    const QList<Question> &questions() const { return _questions; }
    int questionsFor(quint16 type) const;

    /// A Chromecast as it announces itself: "id", "cd", "md", "fn" and the other keys it sends.
    static Service chromecast(const QByteArray &instance, const QByteArray &id, const QByteArray &friendlyName,
                              quint16 port);
    /// Datagrams every client must drop: a compression pointer loop, a forward pointer, a truncated record,
    /// counts beyond the datagram, an overlong name.
    static QList<QByteArray> malformedDatagrams();

Q_SIGNALS:
    void questionReceived();

private:
    void onReadyRead();
    QByteArray answerTo(quint16 id, const QList<Question> &questions) const;

    QUdpSocket _socket;
    QList<Service> _services;
    bool _silent = false;
    int _unanswered = 0;
    bool _additionalRecords = true;
    QList<QByteArray> _preface;
    QList<Question> _questions;
};
