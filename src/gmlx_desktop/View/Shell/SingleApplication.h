// A single-instance application: the first instance of a program holds a
// shared-memory segment, later ones find it and may leave it a message.
#ifndef SINGLEAPPLICATION_H
#define SINGLEAPPLICATION_H

#include <QApplication>
#include <QByteArray>
#include <QSharedMemory>
#include <QString>

// The message segment of one program and user. Byte 0 is '1' while a message
// waits and '0' once taken; from byte 1 on, the message in UTF-8 ending in a
// NUL byte, all within the segment.
class SingleInstanceSegment {
public:
    static constexpr int kSize = 4096;

    // The segment's key: the program's key and the user's id, so that no
    // other user's instance shares it.
    static QString keyFor(const QString& uniqueKey);

    explicit SingleInstanceSegment(const QString& uniqueKey);

    // Attaches to the segment of a running instance (true), or creates it
    // with no message waiting (false).
    bool attachOrCreate();

    // Leaves `message` in the segment, cut at a character boundary to fit
    // with its NUL; false when the segment cannot be locked.
    bool write(const QString& message);

    // Takes the waiting message, if any: true and `*message` set, the
    // segment marked as read. Reads stop at the segment's end.
    bool take(QString* message);

    QSharedMemory& memory() { return m_memory; }

private:
    QSharedMemory m_memory;
};

class SingleApplication : public QApplication {
    Q_OBJECT

public:
    SingleApplication(int& argc, char** argv, QString uniqueKey);

    // Whether another instance of the program was already running.
    bool isRunning() const;
    // Leaves a message to the running instance; false when none runs.
    bool sendMessage(const QString& message);

signals:
    void messageAvailable(QString message);

public slots:
    // Emits messageAvailable once for a message waiting in the segment.
    void checkForMessage();

private:
    bool m_running = false;
    SingleInstanceSegment m_segment;
};

#endif
