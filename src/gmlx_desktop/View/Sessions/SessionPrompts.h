// The modal questions of the session dialogs (folder chooser, message boxes),
// in one place so that a test can answer them without running their loops.
#ifndef SESSIONPROMPTS_H
#define SESSIONPROMPTS_H

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace SessionPrompts {

// QFileDialog::getExistingDirectory with ShowDirsOnly; a null string on cancel.
QString existingDirectory(QWidget* parent, const QString& caption, const QString& folder);
// A message box with one Ok button.
void message(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

// Answers in place of the real dialogs while set; an empty function restores
// them.
using DirectoryAnswer = std::function<QString(const QString& caption, const QString& folder)>;
using MessageAnswer = std::function<void(QMessageBox::Icon icon, const QString& title, const QString& text)>;
void setDirectoryAnswer(DirectoryAnswer answer);
void setMessageAnswer(MessageAnswer answer);

} // namespace SessionPrompts

#endif
