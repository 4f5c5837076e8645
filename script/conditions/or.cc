#include "script/conditions/or.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::Or, "COOR", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::Or)

namespace Conditions {

Or::Or() = default;

Or::~Or() = default;

bool Or::NotifyWith(int32_t argument) { return NotifyChildrenWith(argument) && !children.IsEmpty(); }

bool Or::Evaluate() {
    // Evaluated every frame for every armed trigger: the entity and the child list are
    // read once.
    Game::Entity* bound = entity.Get();
    const int32_t count = children.Size();
    for (int32_t i = 0; i < count; i++) {
        Condition* child = children[i].Get();
        if (bound) child->SetEntity(bound);
        if (child->Evaluate()) return true;
    }
    return false;
}

}  // namespace Conditions
