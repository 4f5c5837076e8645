// LevelLoader: finds a level in the world database's "_Instance_Levels", loads every
// category's instance rows of the level and runs the loader server's loaders with the
// level's active layers. Called by LoaderServer::LoadLevel.
#pragma once

#include "foundation/util/string.h"

namespace LevelLoader {

/// A level that "_Instance_Levels" lacks or lists twice is fatal; false only when no
/// world database is open.
bool Load(const String& levelName);

}  // namespace LevelLoader
