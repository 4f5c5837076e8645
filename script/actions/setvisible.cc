/*
 * Shows an entity from a script line. Show does the work both for Execute, which needs an active
 * entity, and for Finish, which needs only an entity. The visibility message goes through the
 * entity's own dispatcher with visible set and faded taken from the argument.
 */
#include "script/actions/setvisible.h"

#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "script/entitylookup.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetVisible, "ASVL", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::SetVisible)

namespace Actions {

SetVisible::SetVisible() : faded(false) {}

SetVisible::~SetVisible() = default;

void SetVisible::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "faded", faded);
}

bool SetVisible::Execute() {
    if (entity && entity->IsActive()) Show();
    return false;
}

void SetVisible::Finish() {
    if (entity) Show();
}

void SetVisible::Show() {
    // The category test runs before any message is built, so a hotspot never receives a visibility
    // message.
    if (entity->GetCategory() == "HotSpot") {
        Perform();
        return;
    }
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->faded = faded;
    msg->visible = true;
    msg->guid = Script::EntityLookup::GuidOf(entity.Get());
    msg->extra = 0;
    entity->GetDispatcher()->HandleMessage(msg.Get());
}

}  // namespace Actions
