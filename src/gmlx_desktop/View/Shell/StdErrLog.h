// The error-log window: the standard error stream redirected into a log file
// in the application folder and shown in a text view, and a console message
// handler that also writes into that view.
#ifndef STDERRLOG_H
#define STDERRLOG_H

#include <QFile>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QPushButton;
class QTextEdit;

// Prints "Debug: ", "Warning: ", "Critical: " or "Fatal: " and the message to
// the standard error stream (fatal then aborts) and appends the message in
// black to the log window's view while one exists.
void myMessageHandler(QtMsgType type, const char* message);

// The log window's view, null while there is none.
QTextEdit* stdErrLogView();

// While it lives, the standard error stream writes into
// "<application folder>/yyyyMMdd_hhmmss_stderr.log"; text added to the file is
// appended to the view in red. On destruction the stream is the one it was
// before and the log file is deleted.
class StdErrRedirect : public QObject {
    Q_OBJECT

public:
    StdErrRedirect(QTextEdit* textEdit, QObject* parent);
    ~StdErrRedirect() override;

    QString logFilePath() const { return m_filePath; }

private slots:
    void fileChanged(const QString& path);

private:
    QFile m_file;
    QFileSystemWatcher m_watcher;
    QString m_filePath;
    QString m_nativeFilePath;
    QTextEdit* m_textEdit;
    QString m_shownText;
    int m_savedStdErr = -1;
};

// A text view of the redirected standard error stream with a "Clear" button.
class StdErrLogWidget : public QWidget {
    Q_OBJECT

public:
    explicit StdErrLogWidget(QWidget* parent);
    ~StdErrLogWidget() override;

protected:
    bool event(QEvent* e) override;

private:
    QPushButton* m_clearButton;
};

#endif
