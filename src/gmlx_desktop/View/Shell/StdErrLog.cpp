/*
 * Brings text into the log view by two routes. myMessageHandler appends its message directly,
 * while StdErrRedirect points the error stream at a file, watches that file and appends what was
 * added. StdErrLogWidget creates the view, registers it for the handler and owns the redirection,
 * so the stream is given back when the window is destroyed.
 */
#include "View/Shell/StdErrLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// A guarded pointer: a log window that goes away leaves no dangling view.
QPointer<QTextEdit>& logView()
{
    static QPointer<QTextEdit> view;
    return view;
}

} // namespace

QTextEdit* stdErrLogView()
{
    return logView().data();
}

void myMessageHandler(QtMsgType type, const char* message)
{
    switch (type) {
    case QtDebugMsg:
        std::fprintf(stderr, "Debug: %s\n", message);
        break;
    case QtWarningMsg:
        std::fprintf(stderr, "Warning: %s\n", message);
        break;
    case QtCriticalMsg:
        std::fprintf(stderr, "Critical: %s\n", message);
        break;
    case QtFatalMsg:
        std::fprintf(stderr, "Fatal: %s\n", message);
        // A fatal message is printed but never reaches the view, as the program ends here.
        std::abort();
    // Types without a case of their own, such as QtInfoMsg, are not printed but are still appended
    // to the view.
    default:
        break;
    }
    if (QTextEdit* view = stdErrLogView()) {
        view->setTextColor(Qt::black);
        view->append(QString::fromUtf8(message));
    }
    std::fflush(stderr);
}

StdErrRedirect::StdErrRedirect(QTextEdit* textEdit, QObject* parent) : QObject(parent), m_textEdit(textEdit)
{
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    m_filePath = folder + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss_")) +
                 QStringLiteral("stderr.log");
    m_nativeFilePath = QDir::toNativeSeparators(m_filePath);

    // Keep the stream's own descriptor, so that it can be given back.
    std::fflush(stderr);
    // This must precede freopen, which closes the stream's current file.
    m_savedStdErr = ::dup(::fileno(stderr));
    if (std::freopen(m_nativeFilePath.toUtf8().constData(), "w+", stderr) != nullptr) {
        // Without buffering each write reaches the file at once, where the watcher can notice it.
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }

    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &StdErrRedirect::fileChanged);
    // The watcher accepts only an existing file, so the path is added after freopen has created
    // it.
    m_watcher.addPath(m_filePath);
    m_file.setFileName(m_filePath);
}

StdErrRedirect::~StdErrRedirect()
{
    // Give the stream its former target back instead of leaving it closed.
    std::fflush(stderr);
    if (m_savedStdErr >= 0) {
        ::dup2(m_savedStdErr, ::fileno(stderr));
        ::close(m_savedStdErr);
        std::clearerr(stderr);
    }
    m_file.close();
    m_file.remove();
}

void StdErrRedirect::fileChanged(const QString& path)
{
    Q_UNUSED(path);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return;
    }
    const QString text = QString::fromUtf8(m_file.readAll());
    m_file.close();
    // Only lengths are compared. With 10 characters shown and 25 in the file, the last 15 are
    // appended; with 4 in the file, all 4 are.
    if (text.size() == m_shownText.size()) {
        return;
    }
    m_textEdit->setTextColor(Qt::red);
    // A file that got shorter was rewritten: show it whole.
    m_textEdit->append(text.size() > m_shownText.size() ? text.right(text.size() - m_shownText.size())
                                                        : text);
    m_shownText = text;
}

StdErrLogWidget::StdErrLogWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    m_clearButton = new QPushButton(tr("Clear"), this);
    m_clearButton->setIcon(QIcon(QStringLiteral(":clear")));
    auto* view = new QTextEdit(this);
    // The handler knows one view: a log window created later takes over from an earlier one.
    logView() = view;
    new StdErrRedirect(view, this);
    connect(m_clearButton, &QPushButton::clicked, view, &QTextEdit::clear);
    layout->addWidget(view);
    layout->addWidget(m_clearButton, 0, Qt::AlignTop);
}

StdErrLogWidget::~StdErrLogWidget() = default;

bool StdErrLogWidget::event(QEvent* e)
{
    const bool result = QWidget::event(e);
    if (e->type() == QEvent::LanguageChange) {
        m_clearButton->setText(tr("Clear"));
    }
    return result;
}
