/*
 * Pauses a video entity found by the Guid in the "video" argument, sending it a PauseVideo message
 * that names the same Guid.
 */
#include "script/actions/pausevideo.h"

#include "game/messages/q2dgraphicsfeature/pausevideo.h"
#include "script/entitylookup.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::PauseVideo, "APAV", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::PauseVideo)

namespace Actions {

PauseVideo::PauseVideo() {}

PauseVideo::~PauseVideo() = default;

// The base ParseArgs is not called here, so the "entity" argument is never read.
void PauseVideo::ParseArgs(const CmdLine& args) { Script::ScriptArgs::Read(args, "video", videoEntity); }

bool PauseVideo::Execute() {
    // The entity is looked up again on every Execute; if the lookup yields no entity, nothing is
    // sent.
    SetEntity(Script::EntityLookup::ByGuid(videoEntity).Get());
    if (!entity) return false;
    RefPtr<Q2DGraphicsFeature::PauseVideo> msg = Q2DGraphicsFeature::PauseVideo::Create();
    msg->guid = videoEntity;
    entity->GetDispatcher()->HandleMessage(msg.Get());
    return false;
}

}  // namespace Actions
