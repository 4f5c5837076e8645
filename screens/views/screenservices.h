// ScreenServices: what the screens ask of the rest of the game, in one place: the screens'
// sounds, the scene's mouse input, the darkening quad on the scene stage, the interface
// manager, the level switch, the current profile and the configuration defaults. Every
// call does nothing when the service it needs is not running.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/util/string.h"
#include "scene2d/q2dquad.h"

namespace Messaging {
class Message;
}
namespace CoreUI {
class Element;
class Window;
}  // namespace CoreUI
class UserProfile;

class ScreenServices {
public:
    /// Plays a sound effect by name ("click_button", "cursor_button") through the sound manager.
    static void PlayEffect(const char* name);
    /// Turns the scene's mouse input on or off.
    static void SetSceneInput(bool enabled);
    /// A full-screen quad of black at 0.7 that darkens the scene under an overlay.
    static RefPtr<Q2D::Q2DQuad> CreateDimQuad(int32_t depth);
    /// Puts the quad on the scene stage (once) or takes it off (when it is there).
    static void AttachToStage(const RefPtr<Q2D::Q2DQuad>& quad);
    static void RemoveFromStage(const RefPtr<Q2D::Q2DQuad>& quad);
    /// Hands a message to the interface manager.
    static void SendToInterface(const RefPtr<Messaging::Message>& msg);
    /// Q2DGameFeature::SetInterface with the name and the show flag, to the interface manager.
    static void SetInterface(const char* name, bool show);
    /// The level change at the end of the frame.
    static void SetLevelToSwitch(const String& level);
    /// The player's current profile, or null.
    static UserProfile* CurrentProfile();
    /// The string of section "default" of the configuration, or the fallback.
    static String ConfigString(const char* key, const char* fallback);
    /// The text of a text id ("8-4-4-4-12" form), empty without a texts manager.
    static String Text(const char* guid);
    /// The direct child of the window's canvas with the id, or null.
    static RefPtr<CoreUI::Element> Find(const RefPtr<CoreUI::Window>& window, const char* id);
    /// Shows or hides an element that may be missing.
    static void SetVisible(const RefPtr<CoreUI::Element>& element, bool visible);
    /// Sets the fixed draw order of an element that may be missing and marks it for a new record.
    static void SetDrawOrder(const RefPtr<CoreUI::Element>& element, int32_t order);
};
