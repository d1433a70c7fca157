// A dialog seam for the session dialogs' tests: it keeps every message box
// as "title/text" and answers the folder chooser from a function (a chooser
// the test does not expect fails it). Installed for its own lifetime.
#ifndef ORVANE_RECORDING_SEAM_H
#define ORVANE_RECORDING_SEAM_H

#include "View/Dialogs/DialogSeam.h"

#include <QStringList>
#include <QtTest>

#include <functional>

class RecordingSeam : public DialogSeam {
public:
    RecordingSeam() { DialogSeam::install(this); }
    ~RecordingSeam() override { DialogSeam::install(nullptr); }
    RecordingSeam(const RecordingSeam&) = delete;
    RecordingSeam& operator=(const RecordingSeam&) = delete;

    QString getExistingDirectory(QWidget*, const QString& caption, const QString& dir) override
    {
        if (!folderAnswer) {
            QTest::qFail("unexpected folder chooser", __FILE__, __LINE__);
            return QString();
        }
        return folderAnswer(caption, dir);
    }
    void critical(QWidget*, const QString& title, const QString& text) override
    {
        criticals << title + QLatin1Char('/') + text;
    }
    void warning(QWidget*, const QString& title, const QString& text) override
    {
        warnings << title + QLatin1Char('/') + text;
    }

    std::function<QString(const QString& caption, const QString& dir)> folderAnswer;
    QStringList criticals;
    QStringList warnings;
};

#endif
