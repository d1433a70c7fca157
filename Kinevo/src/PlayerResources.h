// The player's compiled-in scenes, pictures and fonts.
#ifndef KINEVO_PLAYER_RESOURCES_H
#define KINEVO_PLAYER_RESOURCES_H

#include <QStringList>

// Registers the resource bundle of the player's static library; call it
// before the application object is created.
void initPlayerResources();

// Registers the proportional and the monospaced display font from the
// resources and returns their families (a font that cannot be read is
// skipped).
QStringList registerPlayerFonts();

#endif
