#include <QWebEnginePage>
