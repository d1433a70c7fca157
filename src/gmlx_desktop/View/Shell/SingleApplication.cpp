/*
 * Treats the shared segment as a mailbox for one message, with byte 0 as its full or empty flag
 * and the segment's lock around each access. As m_running stays false, sendMessage returns before
 * it touches the segment.
 */
#include "View/Shell/SingleApplication.h"

#include <QByteArray>

#include <cstring>

SingleApplication::SingleApplication(int& argc, char** argv, QString uniqueKey) : QApplication(argc, argv)
{
    Q_UNUSED(uniqueKey)
}

bool SingleApplication::isRunning() const
{
    return m_running;
}

bool SingleApplication::sendMessage(const QString& message)
{
    if (!m_running) {
        return false;
    }
    QByteArray bytes = QByteArray(1, '1') + message.toUtf8();
    bytes.append('\0');
    m_sharedMemory.lock();
    // A message cut here loses its NUL; checkForMessage then takes the segment's size as the end.
    const int count = qMin(bytes.size(), m_sharedMemory.size());
    if (count > 0) {
        std::memcpy(m_sharedMemory.data(), bytes.constData(), static_cast<size_t>(count));
    }
    m_sharedMemory.unlock();
    return true;
}

void SingleApplication::checkForMessage()
{
    // A segment never attached has no byte to read.
    if (!m_sharedMemory.lock()) {
        return;
    }
    const QByteArray copy(static_cast<const char*>(m_sharedMemory.constData()), m_sharedMemory.size());
    m_sharedMemory.unlock();
    if (copy.isEmpty() || copy.at(0) == '0') {
        return;
    }
    // For the bytes "1Hi" and NUL, end is 3 and the text is 2 bytes long.
    const int end = copy.indexOf('\0', 1);
    emit messageAvailable(QString::fromUtf8(copy.constData() + 1, (end < 0 ? copy.size() : end) - 1));
    if (m_sharedMemory.lock()) {
        static_cast<char*>(m_sharedMemory.data())[0] = '0';
        m_sharedMemory.unlock();
    }
}
