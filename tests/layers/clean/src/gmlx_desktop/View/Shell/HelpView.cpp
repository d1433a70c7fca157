#include "View/Shell/HelpView.h"
#include <QWebEngineView>
