// The application's styled input dialogs, run modally as local objects.
#ifndef CUSTOMINPUTDIALOG_H
#define CUSTOMINPUTDIALOG_H

#include <QDialog>

class QLabel;
class QLineEdit;

// A text prompt with OK and Cancel.
class CustomInputDialog : public QDialog {
public:
    explicit CustomInputDialog(QWidget* parent);
    ~CustomInputDialog() override;

    // The line edit's text as it stands when the dialog closes, also when
    // cancelled; *ok tells whether it was accepted.
    QString getText(const QString& title, const QString& label, const QString& text, bool* ok);

private:
    QLabel* m_label;
    QLineEdit* m_lineEdit;
};

// A number prompt with OK and Cancel.
class CustomInputDialogDouble : public QDialog {
public:
    explicit CustomInputDialogDouble(QWidget* parent);
    ~CustomInputDialogDouble() override;

    // The entered text as a decimal number, 0 when it is none, also when
    // cancelled; *ok tells whether it was accepted.
    double getDouble(const QString& title, const QString& label, const QString& text, bool* ok);

private:
    QLabel* m_label;
    QLineEdit* m_lineEdit;
};

#endif
