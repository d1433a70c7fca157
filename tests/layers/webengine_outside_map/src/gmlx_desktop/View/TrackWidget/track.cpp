#include <QWebEngineView>
