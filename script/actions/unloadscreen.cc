#include "script/actions/unloadscreen.h"

#include <cstring>

#include "script/partners.h"
#include "script/partners/levelspartner.h"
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
    Array<String> pieces;
    levels->GetLevelTextures(target).TokenizeFenced(";", ' ', pieces);
    for (int32_t i = 0; i < pieces.Size(); i++) {
        if (pieces[i].FindCharIndex('p') != -1 && std::strstr(pieces[i].AsCharPtr(), "picto")) continue;
        String name("levels/");
        name.Append(target);
        name.Append("/");
        name.Append(pieces[i]);
        textures->UnloadTexture(name);
    }
    return false;
}

}  // namespace Actions
