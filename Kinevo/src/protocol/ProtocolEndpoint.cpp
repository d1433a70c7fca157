#include "protocol/ProtocolEndpoint.h"

#include <QHostAddress>
#include <QUdpSocket>

ProtocolEndpoint::ProtocolEndpoint(quint16 ownPort, quint16 peerPort, QObject* parent)
    : QObject(parent), m_socket(new QUdpSocket(this)), m_ownPort(ownPort), m_peerPort(peerPort)
{
    connect(m_socket, &QUdpSocket::readyRead, this, &ProtocolEndpoint::readPendingDatagrams);
}

bool ProtocolEndpoint::bind()
{
    // The platform default shares UDP ports on Unix: a second process could
    // then bind the same port and read the commands.
    return m_socket->bind(QHostAddress(QHostAddress::LocalHost), m_ownPort, QUdpSocket::DontShareAddress);
}

bool ProtocolEndpoint::isBound() const
{
    return m_socket->state() == QAbstractSocket::BoundState;
}

QString ProtocolEndpoint::errorString() const
{
    return m_socket->errorString();
}

bool ProtocolEndpoint::send(const QByteArray& datagram)
{
    // An unbound socket would bind an ephemeral port, whose datagrams the
    // peer ignores.
    if (!isBound())
        return false;
    return m_socket->writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), m_peerPort) ==
           datagram.size();
}

void ProtocolEndpoint::readPendingDatagrams()
{
    // Asks for the sender alone: a QNetworkDatagram also gathers the
    // destination, hop limit and interface, at a third of the dispatch.
    while (m_socket->hasPendingDatagrams()) {
        QByteArray data(int(qMax<qint64>(m_socket->pendingDatagramSize(), 0)), Qt::Uninitialized);
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 size = m_socket->readDatagram(data.data(), data.size(), &sender, &senderPort);
        if (size < 0 || sender != QHostAddress::LocalHost || senderPort != m_peerPort)
            continue;
        data.resize(int(size));
        emit datagramReceived(data);
    }
}
