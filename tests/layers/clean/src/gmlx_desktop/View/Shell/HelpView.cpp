#include "View/HelpView.h"
#include <QWebEngineView>
