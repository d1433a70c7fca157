// The standard file choosers and message boxes the dialogs open, behind one
// small interface so that tests can answer them. The installed seam is used by
// every caller; the default one opens the real Qt dialogs.
#ifndef GMLX_DIALOG_SEAM_H
#define GMLX_DIALOG_SEAM_H

#include <QString>
#include <QStringList>

class QWidget;

class DialogSeam {
public:
    virtual ~DialogSeam();

    // Empty list or text when the user cancels. `selectedFilter` is read and
    // written as by QFileDialog.
    virtual QStringList getOpenFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter, QString* selectedFilter);
    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter);
    virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter);
    // A folder chooser showing folders only; a null string on cancel.
    virtual QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir);
    // A critical message box with one OK button.
    virtual void critical(QWidget* parent, const QString& title, const QString& text);
    // A warning message box with one OK button.
    virtual void warning(QWidget* parent, const QString& title, const QString& text);

    // The seam in use; never null.
    static DialogSeam* current();
    // Installs `seam` (not owned); null puts the default one back.
    static void install(DialogSeam* seam);
};

#endif
