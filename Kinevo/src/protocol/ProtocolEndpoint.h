// One end of the player protocol: a UDP socket bound exclusively to its own
// port on 127.0.0.1, which passes on only the datagrams of the peer's port on
// 127.0.0.1 and sends every datagram to that port.
#ifndef KINEVO_PROTOCOL_ENDPOINT_H
#define KINEVO_PROTOCOL_ENDPOINT_H

#include <QByteArray>
#include <QObject>
#include <QString>

class QUdpSocket;

class ProtocolEndpoint : public QObject {
    Q_OBJECT

public:
    ProtocolEndpoint(quint16 ownPort, quint16 peerPort, QObject* parent = nullptr);

    // Binds the own port without sharing it; false, with errorString(), when
    // another socket holds it.
    bool bind();
    bool isBound() const;
    QString errorString() const;

    // One datagram to the peer's port; false when the system refuses it (for
    // example one too large for a datagram).
    bool send(const QByteArray& datagram);

signals:
    // A datagram of the peer, in arrival order.
    void datagramReceived(const QByteArray& datagram);

private slots:
    void readPendingDatagrams();

private:
    QUdpSocket* m_socket;
    quint16 m_ownPort;
    quint16 m_peerPort;
};

#endif
