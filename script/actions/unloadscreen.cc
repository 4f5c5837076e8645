/*
 * Unloads, through the "UIRenderer" texture partner, the texture names that LevelTextureNames
 * lists for the "target" level. Names holding "picto" past the level prefix are kept. If either
 * partner is missing, nothing is unloaded.
 */
#include "script/actions/unloadscreen.h"

#include <cstring>

#include "script/actions/leveltexturenames.h"
#include "script/partners.h"
#include "script/partners/texturepartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::UnLoadScreen, "AULS", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::UnLoadScreen)

namespace Actions {

UnLoadScreen::UnLoadScreen() {}

UnLoadScreen::~UnLoadScreen() = default;

void UnLoadScreen::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "target", target);
}

bool UnLoadScreen::Execute() {
    auto* levels = Script::Partners::FindAs<Script::LevelsPartner>("LevelsManager");
    auto* textures = Script::Partners::FindAs<Script::TexturePartner>("UIRenderer");
    if (!levels || !textures) return false;
    const Array<String> names = LevelTextureNames(*levels, target);
    // Skips a prefix as long as "levels/" plus the target plus one separator. For target "cave"
    // that is 7 + 4 + 1 = 12 characters, so "picto" is searched for only after it.
    const size_t prefix = std::strlen("levels/") + size_t(target.Length()) + 1;
    for (int32_t i = 0; i < names.Size(); i++) {
        // Pictograms stay: the interface keeps showing them.
        if (std::strstr(names[i].AsCharPtr() + prefix, "picto")) continue;
        textures->UnloadTexture(names[i]);
    }
    return false;
}

}  // namespace Actions
