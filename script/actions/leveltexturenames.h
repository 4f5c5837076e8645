// The interface textures of a level, as the screen preload and unload actions name them:
// "levels/<level>/<name>" for every name in the level's ";"-separated texture list. The
// list "no textures" (a level without a list, or one not read yet) names none: asking
// the renderer for a picture of that name would only warn that it is missing.
#pragma once

#include "foundation/util/array.h"
#include "foundation/util/string.h"
#include "script/partners/levelspartner.h"

namespace Actions {

inline Array<String> LevelTextureNames(Script::LevelsPartner& levels, const String& level) {
    Array<String> names;
    const String list = levels.GetLevelTextures(level);
    if (list == "no textures") return names;
    Array<String> pieces;
    list.TokenizeFenced(";", ' ', pieces);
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
