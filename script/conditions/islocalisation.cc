#include "script/conditions/islocalisation.h"

#include "script/partners.h"
#include "script/partners/textspartner.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::IsLocalisation, "CISL", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::IsLocalisation)

namespace Conditions {

IsLocalisation::IsLocalisation() : locale("En") {}

IsLocalisation::~IsLocalisation() = default;

void IsLocalisation::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "locale", locale); }

bool IsLocalisation::Evaluate() {
    auto* texts = Script::Partners::FindAs<Script::TextsPartner>("TextsManager");
    if (!texts) return false;
    const String current = texts->GetLocalisation();
    // An empty locale has the localisation read again; this evaluation still compares
    // with the text taken before.
    if (current.IsEmpty()) texts->LoadLocalisation();
    return locale == current;
}

}  // namespace Conditions
