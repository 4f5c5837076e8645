/*
 * Starts a fade on its entity by sending a graphics Blend message tagged with a new animation id.
 * In sequence mode, it keeps the step running until the entity's property reports that animation
 * finished. The started flag makes the message go out only once per run. The flag is cleared when
 * the step ends, so a later run starts a new fade.
 */
#include "script/actions/blend.h"

#include "game/messages/q2dgraphicsfeature/blend.h"
#include "script/partners.h"
#include "script/partners/animationstatus.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::Blend, "ABLD", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::Blend)

namespace Actions {

Blend::Blend() : time(0.0f), toValue(0.0f), fromValue(0.0f), useFromValue(false), sequence(false), started(false) {}

Blend::~Blend() = default;

void Blend::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    Script::ScriptArgs::Read(args, "time", time);
    Script::ScriptArgs::Read(args, "sequence", sequence);
    Script::ScriptArgs::Read(args, "tovalue", toValue);
    Script::ScriptArgs::Read(args, "fromvalue", fromValue);
    Script::ScriptArgs::Read(args, "usefromvalue", useFromValue);
}

bool Blend::Execute() {
    // With no entity, the step ends at once without a fade.
    if (!entity) return false;
    // The action itself reaches the entity on every call (the scene's input property
    // accepts its id).
    Perform();
    if (!started) {
        RefPtr<Q2DGraphicsFeature::Blend> msg = Q2DGraphicsFeature::Blend::Create();
        // A fresh id for each run lets the finish check below match only this fade.
        animationId.Generate();
        msg->time = time;
        msg->elapsed = 0.0f;
        // -1 is sent unless "usefromvalue" is set; for example, fromvalue 50 without usefromvalue
        // still sends -1.
        msg->fromValue = useFromValue ? fromValue : -1.0f;
        msg->toValue = toValue;
        msg->animationId = animationId;
        entity->GetDispatcher()->HandleMessage(msg.Get());
        started = true;
    }
    if (sequence) {
        // The first property that runs fades answers.
        static const char* const kAnswering[] = {"Q2DGraphicsFeature::Q2DGraphicsProperty", "Q2DGameFeature::EQuadProperty",
                                                 "Q2DGameFeature::TextProperty"};
        // Only the first listed class the entity has is checked; the break skips the rest even
        // when that property gives no status.
        for (const char* className : kAnswering) {
            if (!Script::Partners::FindProperty(entity.Get(), className)) continue;
            auto* status = Script::Partners::FindPropertyAs<Script::AnimationStatus>(entity.Get(), className);
            // True keeps the step running and skips the reset below, so the next frame does not
            // resend the message.
            if (status && !status->IsAnimationFinished(animationId)) return true;
            break;
        }
    }
    started = false;
    return false;
}

}  // namespace Actions
