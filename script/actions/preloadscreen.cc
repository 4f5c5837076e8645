#include "script/actions/preloadscreen.h"

#include "script/partners.h"
#include "script/partners/levelspartner.h"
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
    if (!levels || !textures) return false;
    Array<String> pieces;
    levels->GetLevelTextures(target).TokenizeFenced(";", ' ', pieces);
    for (int32_t i = 0; i < pieces.Size(); i++) {
        String name("levels/");
        name.Append(target);
        name.Append("/");
        name.Append(pieces[i]);
        textures->PreloadTexture(name);
    }
    return false;
}

}  // namespace Actions
