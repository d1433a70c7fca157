/*
 * Passes each request on to the matching static function of QFileDialog or QMessageBox. Callers
 * reach it through current(), which picks the installed replacement or else a shared standard
 * object.
 */
#include "View/Dialogs/DialogSeam.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// Null means that the standard seam is in use.
DialogSeam* installed = nullptr;

} // namespace

DialogSeam::~DialogSeam() = default;

QStringList DialogSeam::getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter, QString* selectedFilter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter);
}

QString DialogSeam::getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString DialogSeam::getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString DialogSeam::getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir, QFileDialog::ShowDirsOnly);
}

void DialogSeam::critical(QWidget* parent, const QString& title, const QString& text)
{
    // With NoButton as the default, Qt chooses the default button itself. The result is dropped
    // because OK is the sole button.
    QMessageBox::critical(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void DialogSeam::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

DialogSeam* DialogSeam::current()
{
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static DialogSeam standard;
    return installed != nullptr ? installed : &standard;
}

void DialogSeam::install(DialogSeam* seam)
{
    // Stores only the pointer: the seam must outlive its installation, so call install(nullptr)
    // before destroying it.
    installed = seam;
}
