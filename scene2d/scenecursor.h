// Q2D::SceneCursor: the pointer chooser the scene's input manager talks to while the mouse
// is over the scene (the cursor manager, a later subsystem, registers itself here). The
// scene partners' cursor calls go to it, or nowhere while none is registered.
#pragma once

namespace Game {
class Entity;
}

namespace Q2D {

class SceneCursor {
public:
    virtual ~SceneCursor();

    /// The registered chooser of this thread, or null.
    static SceneCursor* Get();
    /// Registers the chooser (held without a reference; null unregisters).
    static void Set(SceneCursor* cursor);

    /// Chooses the pointer for the scene entity under it (null: none).
    virtual void CursorForEntity(Game::Entity* entity) = 0;
    /// Whether the pointer is over interface elements rather than the scene.
    virtual void SetCursorOverInterface(bool over) = 0;
};

}  // namespace Q2D
