// The media back-end check: a test that reports nothing yet.
#ifndef VALIDATEPHONONBACKEND_H
#define VALIDATEPHONONBACKEND_H

#include <QObject>

class ValidatePhononBackend : public QObject {
    Q_OBJECT

public:
    explicit ValidatePhononBackend(QObject* parent);

signals:
    void phononBackEndTestResult(bool result);

public slots:
    void RunTest();
    void ReleaseResources();
};

#endif
