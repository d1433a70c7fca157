#include "View/Shell/SingleApplication.h"

#include <cstring>

#include <unistd.h>

QString SingleInstanceSegment::keyFor(const QString& uniqueKey)
{
    return QStringLiteral("%1-uid%2").arg(uniqueKey).arg(static_cast<qulonglong>(::getuid()));
}

SingleInstanceSegment::SingleInstanceSegment(const QString& uniqueKey) : m_memory(keyFor(uniqueKey))
{
}

bool SingleInstanceSegment::attachOrCreate()
{
    if (m_memory.attach()) {
        return true;
    }
    if (!m_memory.create(kSize)) {
        return false;
    }
    m_memory.lock();
    std::memset(m_memory.data(), 0, static_cast<size_t>(m_memory.size()));
    static_cast<char*>(m_memory.data())[0] = '0';
    m_memory.unlock();
    return false;
}

bool SingleInstanceSegment::write(const QString& message)
{
    if (!m_memory.isAttached() || m_memory.size() < 2) {
        return false;
    }
    const QByteArray bytes = QByteArray(1, '1') + message.toUtf8();
    // Room for the NUL; a cut falls before a character's continuation bytes.
    int count = qMin(bytes.size(), m_memory.size() - 1);
    while (count > 1 && count < bytes.size() && (static_cast<unsigned char>(bytes[count]) & 0xC0) == 0x80) {
        --count;
    }
    if (!m_memory.lock()) {
        return false;
    }
    char* data = static_cast<char*>(m_memory.data());
    std::memcpy(data, bytes.constData(), static_cast<size_t>(count));
    data[count] = '\0';
    m_memory.unlock();
    return true;
}

bool SingleInstanceSegment::take(QString* message)
{
    if (!m_memory.isAttached() || !m_memory.lock()) {
        return false;
    }
    const QByteArray copy(static_cast<const char*>(m_memory.constData()), m_memory.size());
    m_memory.unlock();
    if (copy.isEmpty() || copy[0] != '1') {
        return false;
    }
    const int end = copy.indexOf('\0', 1);
    *message = QString::fromUtf8(copy.constData() + 1, (end < 0 ? copy.size() : end) - 1);
    if (m_memory.lock()) {
        static_cast<char*>(m_memory.data())[0] = '0';
        m_memory.unlock();
    }
    return true;
}

SingleApplication::SingleApplication(int& argc, char** argv, QString uniqueKey)
    : QApplication(argc, argv), m_segment(uniqueKey)
{
    m_running = m_segment.attachOrCreate();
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
    return m_segment.write(message);
}

void SingleApplication::checkForMessage()
{
    QString message;
    if (m_segment.take(&message)) {
        emit messageAvailable(message);
    }
}
