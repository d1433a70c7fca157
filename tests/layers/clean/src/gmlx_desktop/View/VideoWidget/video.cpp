#include <QMediaPlayer>
