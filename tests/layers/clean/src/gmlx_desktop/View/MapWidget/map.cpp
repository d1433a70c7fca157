#include <QWebChannel>
#include <QtWebEngineWidgets/QWebEngineView>
