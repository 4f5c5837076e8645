#include "script/conditions/and.h"

VANTRIS_IMPLEMENT_CLASS(Conditions::And, "COAN", Conditions::Condition)
VANTRIS_IMPLEMENT_MSGID(Conditions::And)

namespace Conditions {

And::And() = default;

And::~And() = default;

bool And::NotifyWith(int32_t argument) { return NotifyChildrenWith(argument); }

bool And::Evaluate() {
    // Evaluated every frame for every armed trigger: the entity and the child list are
    // read once.
    Game::Entity* bound = entity.Get();
    const int32_t count = children.Size();
    for (int32_t i = 0; i < count; i++) {
        Condition* child = children[i].Get();
        if (bound) child->SetEntity(bound);
        if (!child->Evaluate()) return false;
    }
    return true;
}

}  // namespace Conditions
