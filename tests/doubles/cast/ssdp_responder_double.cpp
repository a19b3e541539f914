/*
 * Records the datagrams reaching a loopback UDP socket and sends the scripted answers back to each
 * sender. Call listen before reading arrival times, as it starts their clock.
 */
#include "doubles/cast/ssdp_responder_double.h"

#include <QNetworkDatagram>

SsdpResponderDouble::SsdpResponderDouble(QObject *parent)
    : QObject(parent)
{
    connect(&_socket, &QUdpSocket::readyRead, this, &SsdpResponderDouble::onReadyRead);
}

bool SsdpResponderDouble::listen(quint16 port)
{
    _clock.start();
    return _socket.bind(QHostAddress::LocalHost, port);
}

// The uuid goes into USN as given, so the caller includes any "uuid:" prefix.
QByteArray SsdpResponderDouble::rendererAnswer(const QByteArray &location, const QByteArray &uuid)
{
    return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\nLOCATION: " + location
        + "\r\nSERVER: Linux/6.1 UPnP/1.0 RendererDouble/1.0\r\nST: urn:schemas-upnp-org:device:MediaRenderer:1\r\n"
          "USN: "
        + uuid + "::urn:schemas-upnp-org:device:MediaRenderer:1\r\n\r\n";
}

void SsdpResponderDouble::onReadyRead()
{
    // Drains the queue, since one readyRead can stand for several datagrams.
    while (_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = _socket.receiveDatagram();
        _received.append({datagram.data(), datagram.senderAddress(), _clock.elapsed()});
        for (const QByteArray &answer : std::as_const(_answers))
            _socket.writeDatagram(answer, datagram.senderAddress(), quint16(datagram.senderPort()));
        // Emitted after recording and answering, so a slot already finds the datagram in
        // received().
        Q_EMIT datagramReceived();
    }
}
