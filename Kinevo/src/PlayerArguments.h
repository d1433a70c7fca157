// The player's command line: Kinevo [title] [overlaid].
#ifndef KINEVO_PLAYER_ARGUMENTS_H
#define KINEVO_PLAYER_ARGUMENTS_H

#include <QString>
#include <QStringList>
#include <QUrl>

struct PlayerArguments {
    QString title; // the window's title; empty when absent
    QUrl scene;    // the overlay scene for "overlaid" exactly, else the plain one
};

// From the arguments after the program's name; further ones are ignored.
PlayerArguments playerArguments(const QStringList& arguments);

#endif
