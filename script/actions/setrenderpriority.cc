/*
 * Sets an entity's depth from the script argument "transform". Execute stops for a missing or
 * inactive entity, or one without a Transform attribute. Otherwise it sends the priority in a
 * message when the entity has a graphics property, or else writes it into the Transform matrix
 * directly. Either way it finishes in one frame.
 */
#include "script/actions/setrenderpriority.h"

#include "db/attr/attributes.h"
#include "game/messages/q2dgraphicsfeature/setrenderpriority.h"
#include "script/entitylookup.h"
#include "script/partners.h"
#include "script/scriptargs.h"

VANTRIS_IMPLEMENT_CLASS(Actions::SetRenderPriority, "ASRP", Actions::ActionEntFromArg)
VANTRIS_IMPLEMENT_MSGID(Actions::SetRenderPriority)

namespace Actions {

SetRenderPriority::SetRenderPriority() : priority(0.0f) {}

SetRenderPriority::~SetRenderPriority() = default;

void SetRenderPriority::ParseArgs(const CmdLine& args) {
    ActionEntFromArg::ParseArgs(args);
    // The priority is read from the "transform" argument.
    Script::ScriptArgs::Read(args, "transform", priority);
}

bool SetRenderPriority::Execute() {
    // The Transform check comes first, so even an entity with a graphics property must carry that
    // attribute.
    if (!entity || !entity->IsActive() || !entity->HasAttr(Attr::Transform)) return false;
    if (Script::Partners::FindProperty(entity.Get(), "Q2DGraphicsFeature::Q2DGraphicsProperty")) {
        RefPtr<Q2DGraphicsFeature::SetRenderPriority> msg = Q2DGraphicsFeature::SetRenderPriority::Create();
        msg->guid = Script::EntityLookup::GuidOf(entity.Get());
        msg->priority = priority;
        entity->GetDispatcher()->HandleMessage(msg.Get());
        return false;
    }
    matrix44 transform = entity->GetMatrix44(Attr::Transform);
    // The translation is the fourth row; its z is the depth.
    if (transform(3, 2) != priority) {
        transform(3, 2) = priority;
        entity->SetMatrix44(Attr::Transform, transform);
    }
    return false;
}

}  // namespace Actions
