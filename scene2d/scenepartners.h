// Q2D::ScenePartners: what the scene asks of the subsystems built on top of it: the
// interface manager (pause and loading screens), the input server's mouse and Escape key,
// the message windows, the widget manager (top window, the item carried on the cursor),
// the cursor manager and the configuration. Most of them come later in the build order,
// so they register one implementation with Set; until then this base reads the input
// server's mouse and keyboard (when one is open) and answers as if nothing else were
// attached (no screens up, no windows, no cursor item). The widget manager's answers come
// from its own registration (Q2D::WidgetPartner), so it needs no Set here.
// Used by the input manager and the stage passes.
#pragma once

#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace Game {
class Entity;
}

namespace Q2D {

class ScenePartners {
public:
    /// The mouse as the scene uses it: virtual-screen position and this frame's flags.
    struct Mouse {
        float x = 0.0f;
        float y = 0.0f;
        bool leftDown = false;   // the left button went down this frame
        bool leftUp = false;     // the left button went up this frame
        bool focusLost = false;  // the window is minimised or lost the focus
    };
    /// What the top interface window at the mouse does with it.
    enum WindowHit { NoWindow = 0, WindowTakesMouse, WindowLetsThrough };

    virtual ~ScenePartners();

    /// The registered partners of this thread, or the base (nothing attached).
    static ScenePartners* Get();
    static void Set(ScenePartners* partners);

    // Interface manager.
    virtual bool IsPauseScreenShown();
    virtual bool IsLoadingScreenShown();
    // Input server: false when there is no mouse.
    virtual bool GetMouse(Mouse& mouse);
    virtual bool EscapeWentDown();
    // Message-window manager: whether a message window takes the point.
    virtual bool MessageWindowsTestMouse(float x, float y, bool click);
    // Widget manager: the top window at the normalised point, and the cursor's item.
    virtual WindowHit WindowAt(float normalisedX, float normalisedY);
    virtual bool HasCursorItem();
    virtual Guid CursorItemGuid();
    virtual void ClearCursorItem();
    // Cursor manager: the registered SceneCursor (calls do nothing while none is).
    virtual void CursorForEntity(Game::Entity* entity);
    virtual void SetCursorOverInterface(bool over);
    // Configuration: a string attribute of a section, or `fallback` when absent.
    virtual String ConfigString(const char* section, const char* name, const String& fallback);
};

}  // namespace Q2D
