// Drives the modal dialog that a call under test opens in its own event loop.
#ifndef ORVANE_MODAL_DRIVER_H
#define ORVANE_MODAL_DRIVER_H

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <functional>

// The test function and data row running now.
inline QByteArray currentTestRow()
{
    QByteArray row(QTest::currentTestFunction());
    row += '/';
    row += QTest::currentDataTag();
    return row;
}

// Runs `action` on the next modal widget once it is exposed (closing a window
// the display has not mapped yet upsets its focus handling). An action whose
// modal did not come before its test row ended goes without running: it may
// refer to that row's locals.
inline void onNextModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    const QByteArray row = currentTestRow();
    QObject::connect(timer, &QTimer::timeout, [timer, action, row]() {
        if (currentTestRow() != row) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible() && modal->windowHandle() != nullptr &&
            modal->windowHandle()->isExposed()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

// Chooses `path` in the next file dialog, typed as a user would; `then` runs
// after.
inline void chooseInNextFileDialog(const QString& path, std::function<void()> then = {})
{
    onNextModal([path, then](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog != nullptr, modal->metaObject()->className());
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
        if (then)
            then();
    });
}

// Types `text` into the next name dialog and confirms it; `seen` receives the
// proposal the dialog offered; `then` runs after.
inline void answerNameDialog(const QString& text, QString* seen = nullptr, std::function<void()> then = {})
{
    onNextModal([text, seen, then](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>();
        if (seen)
            *seen = edit->text();
        edit->setText(text);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        if (then)
            then();
    });
}

inline void cancelNameDialog()
{
    onNextModal([](QWidget* modal) {
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
}

// While it lives, closes every modal widget that opens (given `which`, every
// one it accepts, leaving the others to onNextModal) and keeps its window
// title, and a message box's text: for calls that must open none, or tell.
class ModalWatch {
public:
    explicit ModalWatch(std::function<bool(QWidget*)> which = {})
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, which]() {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->isVisible() && modal->windowHandle() != nullptr &&
                modal->windowHandle()->isExposed() && (!which || which(modal))) {
                m_titles.append(modal->windowTitle());
                if (auto* box = qobject_cast<QMessageBox*>(modal))
                    m_texts.append(box->text());
                modal->close();
            }
        });
        m_timer.start();
    }
    QStringList titles() const { return m_titles; }
    QStringList texts() const { return m_texts; }

private:
    QTimer m_timer;
    QStringList m_titles;
    QStringList m_texts;
};

#endif
