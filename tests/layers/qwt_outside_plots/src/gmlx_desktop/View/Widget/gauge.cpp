#include <qwt_dial.h>
