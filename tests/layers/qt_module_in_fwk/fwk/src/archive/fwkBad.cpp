#include <QtCore/QList>
