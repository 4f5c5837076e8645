/*
 * Polls the keyboard partner for a key that went up, as named by "key". It keeps no flag of its
 * own, so the result depends only on what the partner reports at that call.
 */
#include "script/conditions/keypressed.h"

#include "script/partners.h"
#include "script/partners/interfacepartner.h"
#include "script/partners/keyboardpartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::KeyPressed, "CDKP", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::KeyPressed)

namespace Conditions {

KeyPressed::KeyPressed() {}

KeyPressed::~KeyPressed() = default;

void KeyPressed::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "key", key); }

bool KeyPressed::Evaluate() {
    auto* keyboard = Script::Partners::FindAs<Script::KeyboardPartner>("Input::InputServer");
    if (!keyboard) return false;
    // "AnyKey" is handled before KeyWentUp, so it never reaches the single-key check or the cheats
    // gate.
    if (key == "AnyKey") return keyboard->AnyKeyWentUp();
    if (!keyboard->KeyWentUp(key)) return false;
    // Any key other than "D" holds as soon as it went up. "D" also needs an interface partner with
    // cheats enabled, and gives false if that partner is missing.
    if (key != "D") return true;
    auto* ui = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager");
    return ui && ui->IsCheatsEnabled();
}

}  // namespace Conditions
