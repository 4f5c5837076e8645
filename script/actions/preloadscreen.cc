/*
 * Asks the UI renderer to preload each interface texture of the level named by "target". The names
 * come from LevelTextureNames, using the levels manager's list.
 */
#include "script/actions/preloadscreen.h"

#include "script/actions/leveltexturenames.h"
#include "script/partners.h"
#include "script/partners/texturepartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::PreLoadScreen, "APLS", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::PreLoadScreen)

namespace Actions {

PreLoadScreen::PreLoadScreen() {}

PreLoadScreen::~PreLoadScreen() = default;

void PreLoadScreen::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "target", target);
}

bool PreLoadScreen::Execute() {
    auto* levels = Script::Partners::FindAs<Script::LevelsPartner>("LevelsManager");
    auto* textures = Script::Partners::FindAs<Script::TexturePartner>("UIRenderer");
    // If either partner is missing, nothing is loaded; the action finishes in one call in every
    // case.
    if (!levels || !textures) return false;
    // A level whose list reads "no textures" yields an empty array, so nothing is loaded.
    const Array<String> names = LevelTextureNames(*levels, target);
    for (int32_t i = 0; i < names.Size(); i++) textures->PreloadTexture(names[i]);
    return false;
}

}  // namespace Actions
