// A single-instance application that detects nothing: its shared-memory
// segment has no key and is never created or attached, so every instance
// runs on its own and no message passes between them.
#ifndef SINGLEAPPLICATION_H
#define SINGLEAPPLICATION_H

#include <QApplication>
#include <QSharedMemory>
#include <QString>

class SingleApplication : public QApplication {
    Q_OBJECT

public:
    // The key is not used.
    SingleApplication(int& argc, char** argv, QString uniqueKey);

    bool isRunning() const;
    // Leaves a message to the running instance: byte 0 '1', then the message
    // in UTF-8 and a NUL, cut to the segment; false when none runs.
    bool sendMessage(const QString& message);

signals:
    void messageAvailable(QString message);

public slots:
    // Emits messageAvailable once for a message waiting in the segment and
    // marks it taken ('0' in byte 0).
    void checkForMessage();

private:
    bool m_running = false;
    QSharedMemory m_sharedMemory;
};

#endif
