/*
 * Sends the character entity named by its Guid a SetVideo message with the video name, the
 * return-to-idle flag and the fade flag. ParseArgs fills the four fields. Execute and Finish both
 * go through Play, so finishing the action early still starts the video.
 */
#include "script/actions/startcharactervideo.h"

#include "game/messages/q2dgraphicsfeature/setvideo.h"
#include "script/entitylookup.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::StartCharacterVideo, "STCV", Actions::Action)
VANTRIS_IMPLEMENT_MSGID(Actions::StartCharacterVideo)

namespace Actions {

// These defaults hold until ParseArgs: return to idle is on, and fade is off.
StartCharacterVideo::StartCharacterVideo() : returnToIdle(true), faded(false) {}

StartCharacterVideo::~StartCharacterVideo() = default;

void StartCharacterVideo::ParseArgs(const CmdLine& args) {
    Script::ScriptArgs::Read(args, "character", character);
    Script::ScriptArgs::Read(args, "video", video);
    Script::ScriptArgs::Read(args, "returntoidle", returnToIdle);
    Script::ScriptArgs::Read(args, "faded", faded);
}

bool StartCharacterVideo::Execute() {
    Play(faded);
    return false;
}

// The fade of a video started at once is not settled; the action's own flag is sent.
void StartCharacterVideo::Finish() { Play(faded); }

void StartCharacterVideo::Play(bool withFade) {
    RefPtr<Game::Entity> target = Script::EntityLookup::ByGuid(character, true);
    // No entity is found for the Guid, so nothing is sent.
    if (!target) return;
    RefPtr<Q2DGraphicsFeature::SetVideo> msg = Q2DGraphicsFeature::SetVideo::Create();
    msg->guid = character;
    msg->video = video;
    msg->returnToIdle = returnToIdle;
    msg->faded = withFade;
    target->GetDispatcher()->HandleMessage(msg.Get());
}

}  // namespace Actions
