#include "script/conditions/keypressed.h"

#include "render/input/inputserver.h"
#include "render/input/keyboard.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::KeyPressed, "CDKP", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::KeyPressed)

namespace Conditions {

KeyPressed::KeyPressed() {}

KeyPressed::~KeyPressed() = default;

void KeyPressed::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "key", key); }

bool KeyPressed::Evaluate() {
    if (!Input::InputServer::HasInstance()) return false;
    const RefPtr<Input::Keyboard>& keyboard = Input::InputServer::Instance()->GetDefaultKeyboard();
    if (!keyboard.IsValid()) return false;
    if (key == "AnyKey") return keyboard->AnyKeyWentUp();
    // A name the input layer does not know never goes up.
    if (!keyboard->KeyWentUp(Input::Key::FromString(key))) return false;
    if (key != "D") return true;
    auto* ui = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager");
    return ui && ui->IsCheatsEnabled();
}

}  // namespace Conditions
