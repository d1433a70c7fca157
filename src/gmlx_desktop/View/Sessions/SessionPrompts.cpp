/*
 * Puts each question either to an answer function held in this file or, while that function is
 * empty, to the real modal Qt dialog.
 */
#include "View/Sessions/SessionPrompts.h"

#include <QFileDialog>

namespace SessionPrompts {

namespace {
DirectoryAnswer& directoryAnswer()
{
    // Created on first call and kept until the program ends, so setter and question functions
    // share one object whatever order they run in.
    static DirectoryAnswer answer;
    return answer;
}
MessageAnswer& messageAnswer()
{
    static MessageAnswer answer;
    return answer;
}
} // namespace

QString existingDirectory(QWidget* parent, const QString& caption, const QString& folder)
{
    if (directoryAnswer()) {
        return directoryAnswer()(caption, folder);
    }
    return QFileDialog::getExistingDirectory(parent, caption, folder, QFileDialog::ShowDirsOnly);
}

void message(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    if (messageAnswer()) {
        messageAnswer()(icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void setDirectoryAnswer(DirectoryAnswer answer)
{
    directoryAnswer() = std::move(answer);
}

void setMessageAnswer(MessageAnswer answer)
{
    messageAnswer() = std::move(answer);
}

} // namespace SessionPrompts
