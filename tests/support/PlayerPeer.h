// One end of the player protocol as the tests play it: by default the
// application's, a socket bound to the application's port that sends commands
// to the player and collects what the player sends back; with the ports
// swapped, a stand-in for the player.
#ifndef KINEVO_TEST_PLAYER_PEER_H
#define KINEVO_TEST_PLAYER_PEER_H

#include "protocol/PlayerProtocol.h"

#include <QByteArrayList>
#include <QHostAddress>
#include <QUdpSocket>

class PlayerPeer {
public:
    explicit PlayerPeer(quint16 ownPort = PlayerProtocol::kApplicationPort,
                        quint16 peerPort = PlayerProtocol::kPlayerPort)
        : m_ownPort(ownPort), m_peerPort(peerPort)
    {
    }
    bool bind()
    {
        return m_socket.bind(QHostAddress(QHostAddress::LocalHost), m_ownPort, QUdpSocket::DontShareAddress);
    }
    void send(const QByteArray& datagram)
    {
        m_socket.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), m_peerPort);
    }
    // The datagrams received so far, oldest first, taken out of the socket.
    QByteArrayList& received()
    {
        while (m_socket.hasPendingDatagrams()) {
            QByteArray data(int(m_socket.pendingDatagramSize()), '\0');
            m_socket.readDatagram(data.data(), data.size());
            m_received.append(data);
        }
        return m_received;
    }
    // The numbers carried by the datagrams of one command word received so
    // far, oldest first.
    QList<qint64> numbersOf(const QString& word)
    {
        QList<qint64> numbers;
        for (const QByteArray& datagram : received()) {
            const PlayerProtocol::Command command = PlayerProtocol::splitCommand(datagram);
            if (command.word == word)
                numbers.append(command.argument.toLongLong());
        }
        return numbers;
    }
    // The positions of the "tick" reports received so far.
    QList<qint64> ticks() { return numbersOf(PlayerProtocol::Word::tick); }

    // The commands received so far that move the video ("setPosition;2000",
    // "play;", "pause;", "stop;"), oldest first: without the overlay's texts.
    QByteArrayList transport()
    {
        QByteArrayList commands;
        for (const QByteArray& datagram : received()) {
            const QString word = PlayerProtocol::splitCommand(datagram).word;
            if (word == PlayerProtocol::Word::setPosition || word == PlayerProtocol::Word::play ||
                word == PlayerProtocol::Word::pause || word == PlayerProtocol::Word::stop)
                commands.append(datagram);
        }
        return commands;
    }
    // The position of the last "setPosition" received: where a player that
    // obeys is; -1 before any.
    qint64 lastSeek()
    {
        const QList<qint64> seeks = numbersOf(PlayerProtocol::Word::setPosition);
        return seeks.isEmpty() ? -1 : seeks.last();
    }

private:
    quint16 m_ownPort;
    quint16 m_peerPort;
    QUdpSocket m_socket;
    QByteArrayList m_received;
};

#endif
