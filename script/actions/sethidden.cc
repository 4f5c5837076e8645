/*
 * Hides an entity from a script line by dispatching a visibility message through the entity's own
 * dispatcher. SendVisibility builds that message and is shared by Execute and Finish. Execute
 * skips a missing or inactive entity, and Finish skips only a missing one.
 */
#include "script/actions/sethidden.h"

#include "game/messages/q2dgraphicsfeature/setvisibilitymsg.h"
#include "script/entitylookup.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetHidden, "ASHN", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::SetHidden)

namespace Actions {

SetHidden::SetHidden() : faded(false) {}

SetHidden::~SetHidden() = default;

namespace {

// Builds the visibility message for the given entity's Guid and dispatches it; extra is always
// zero here.
void SendVisibility(Game::Entity* entity, bool visible, bool faded) {
    RefPtr<Q2DGraphicsFeature::SetVisibilityMsg> msg = Q2DGraphicsFeature::SetVisibilityMsg::Create();
    msg->faded = faded;
    msg->visible = visible;
    msg->guid = Script::EntityLookup::GuidOf(entity);
    msg->extra = 0;
    entity->GetDispatcher()->HandleMessage(msg.Get());
}

}  // namespace

void SetHidden::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "faded", faded);
}

bool SetHidden::Execute() {
    if (entity && entity->IsActive()) SendVisibility(entity.Get(), false, faded);
    return false;
}

void SetHidden::Finish() {
    if (entity) SendVisibility(entity.Get(), false, faded);
}

}  // namespace Actions
