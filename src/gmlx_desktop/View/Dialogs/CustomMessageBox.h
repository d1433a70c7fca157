// The application's styled message boxes, run modally as local objects.
#ifndef CUSTOMMESSAGEBOX_H
#define CUSTOMMESSAGEBOX_H

#include <QDialog>
#include <QMessageBox>

class QLabel;

// A message with one OK button. Every operation returns QMessageBox::Ok, also
// when the box was closed otherwise.
class CustomMessageBox : public QDialog {
public:
    CustomMessageBox();
    ~CustomMessageBox() override;

    QMessageBox::StandardButton critical(const QString& title, const QString& text);
    QMessageBox::StandardButton information(const QString& title, const QString& text);
    QMessageBox::StandardButton warning(const QString& title, const QString& text);

private:
    QLabel* m_label;
};

// A question with Yes and No: QMessageBox::Yes for Yes, QMessageBox::No for
// No, Escape or closing the window.
class CustomMessageBoxYesNo : public QDialog {
public:
    CustomMessageBoxYesNo();
    ~CustomMessageBoxYesNo() override;

    QMessageBox::StandardButton critical(const QString& title, const QString& text);
    QMessageBox::StandardButton information(const QString& title, const QString& text);
    QMessageBox::StandardButton warning(const QString& title, const QString& text);

private:
    QLabel* m_label;
};

#endif
