#include "game/entity.h"

VANTRIS_IMPLEMENT_CLASS(Game::Entity, "GAEN", Core::RefCounted);

namespace Game {

Entity::Entity() : row_(-1) {}

Entity::~Entity() = default;

bool Entity::HasAttr(const Attr::AttrId& id) const {
    return valueTable_.IsValid() && valueTable_->HasColumn(id);
}

}  // namespace Game
