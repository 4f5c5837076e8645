/*
 * Sets the state of a movable entity named by Guid. ParseArgs reads "movableguid" and "state", and
 * Execute builds the message, which also carries the Guid, and dispatches it through that entity's
 * own dispatcher.
 */
#include "script/actions/setmovablestate.h"

#include "game/messages/q2dgamefeature/setmovablestate.h"
#include "script/entitylookup.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetMovableState, "ASMS", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::SetMovableState)

namespace Actions {

SetMovableState::SetMovableState() : state(false) {}

SetMovableState::~SetMovableState() = default;

void SetMovableState::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "movableguid", movableGuid);
    Script::ScriptArgs::Read(args, "state", state);
}

bool SetMovableState::Execute() {
    RefPtr<Q2DGameFeature::SetMovableState> msg = Q2DGameFeature::SetMovableState::Create();
    msg->entityGuid = movableGuid;
    msg->state = state;
    // The lookup runs on every Execute, so the entity only has to exist when the line runs, not
    // when it is parsed.
    if (RefPtr<Game::Entity> movable = Script::EntityLookup::ByGuid(movableGuid)) {
        movable->GetDispatcher()->HandleMessage(msg.Get());
    }
    return false;
}

}  // namespace Actions
