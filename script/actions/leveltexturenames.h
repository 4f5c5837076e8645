// The interface textures of a level, as the screen preload and unload actions name them:
// "levels/<level>/<name>" for every name in the level's ";"-separated texture list.
#pragma once

#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "script/partners/levelspartner.h"

namespace Actions {

inline Array<String> LevelTextureNames(Script::LevelsPartner& levels, const String& level) {
    Array<String> pieces;
    levels.GetLevelTextures(level).TokenizeFenced(";", ' ', pieces);
    Array<String> names;
    for (int32_t i = 0; i < pieces.Size(); i++) {
        String name("levels/");
        name.Append(level);
        name.Append("/");
        name.Append(pieces[i]);
        names.Append(name);
    }
    return names;
}

}  // namespace Actions
