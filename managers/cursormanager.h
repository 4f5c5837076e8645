// CursorManager: draws the game's mouse pointer as an interface element and chooses its
// picture: one per kind of scene entity under the pointer (hotspot, switch spot, zoom spot,
// movable, item), a "round" picture while an item is carried over the interface, and a base
// picture that scripts and mini-games set. The pictures are the first window's canvas
// children of the layout "cursors.xml", found by id. When the player chooses the system
// cursor, the window layer's arrow and hand are shown instead, and the window layer's own
// pointer is hidden while the game draws its picture. The mouse is on the picture's top-left
// corner plus the offset, in pixels into the picture, that a script sets with its base picture.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "coreui/window.h"
#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/math/float2.h"
#include "foundation/util/array.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/manager.h"
#include "render/display/messages/setsystemcursor.h"
#include "scene2d/scenecursor.h"
#include "script/partners/cursorpartner.h"

namespace Game {
class Entity;
}

class CursorManager : public Game::Manager, public Q2D::SceneCursor, public Script::CursorPartner {
    VANTRIS_DECLARE_CLASS(CursorManager)
    VANTRIS_DECLARE_SINGLETON(CursorManager)
public:
    /// The layout of the pointer pictures, below "export:ui/".
    static constexpr const char* LayoutName = "cursors.xml";
    /// Draw order of the pointer: above every attached window.
    static constexpr int32_t PointerDrawOrder = 2000000;

    CursorManager();
    ~CursorManager() override;

    /// Fills the alias table, loads the layout (not attached) and shows "default".
    void OnActivate() override;
    /// Drops the pictures and detaches the layout's windows.
    void OnDeactivate() override;
    /// Keeps the pointer's picture and who draws it (the game or the window layer) up to date.
    void OnFrame() override;
    /// A level was loaded: back to "default" (the base picture and offsets stay).
    void OnLoad() override;
    /// Q2DGameFeature::SetCursor and ChangeCursor; other messages are ignored.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;

    /// Called on every newly chosen picture before it shows; returns it unchanged here.
    virtual RefPtr<CoreUI::Element> AdjustCursorElement(const RefPtr<CoreUI::Element>& element);

    // The scene's input manager (Q2D::SceneCursor).
    /// Chooses the picture for the scene entity under the pointer (null: none).
    void CursorForEntity(Game::Entity* entity) override;
    void SetCursorOverInterface(bool over) override { pointerOverInterface = over; }
    // Script::CursorPartner.
    bool IsPointerOverInterface() const override { return pointerOverInterface; }

    /// Switches the picture (nothing when it already shows); an id the layout lacks falls
    /// back to the base picture.
    void SetCursorByName(const String& name);
    /// The element that stands for the pointer: the picture, or with the system cursor
    /// chosen the layout's "windows_cursor" / "windows_hand" placed at the pointer.
    RefPtr<CoreUI::Element> GetCursorElement();

    /// The options' choice: the window layer's arrow and hand instead of the pictures.
    void SetUseSystemCursor(bool use) { useSystemCursor = use; }
    bool GetUseSystemCursor() const { return useSystemCursor; }
    /// Set while the escape screen is open: no entity cursors, only "default" (or "round"
    /// while an item is carried).
    void SetEscapeFlag(bool set) { escapeFlag = set; }
    bool GetEscapeFlag() const { return escapeFlag; }
    /// Set while the punishment effect runs.
    void SetPunishFlag(bool set) { punishFlag = set; }
    bool GetPunishFlag() const { return punishFlag; }

    const RefPtr<CoreUI::Element>& GetCurrentCursor() const { return currentCursor; }
    const RefPtr<CoreUI::Element>& GetPreviousCursor() const { return previousCursor; }
    /// Id of the picture shown, empty without one.
    String GetCurrentCursorName() const;
    const String& GetBaseCursorName() const { return baseCursorName; }
    int32_t GetOffsetX() const { return offsetX; }
    int32_t GetOffsetY() const { return offsetY; }
    bool IsCursorVisible() const { return isVisible; }
    const Array<RefPtr<CoreUI::Window>>& GetCursorWindows() const { return cursorWindows; }
    /// The element id an entity kind's pointer has ("hotspot" -> "use"), empty when none.
    String GetAlias(const String& kind) const;

private:
    /// The picture of that id among the first cursor window's canvas children, or null.
    RefPtr<CoreUI::Element> FindPicture(const String& name) const;
    /// Hides every picture of the cursor canvas.
    void HideAllPictures();
    /// Places the element at the pointer: its top-left corner at the mouse minus the offset.
    void PlaceAtPointer(const RefPtr<CoreUI::Element>& element);
    /// Makes the element the interface's pointer: linked to the mouse at the offset (when
    /// it is a new pointer), named to the renderer, and held by the UI manager.
    void MakeInterfaceCursor(const RefPtr<CoreUI::Element>& element, const float2& offset);
    void ShowCursor();
    void HideCursor();
    void UpdateInterfaceCursor();
    void RestorePreviousCursor();
    void RestoreBaseOffset();
    /// Sends the window layer's pointer choice: visible with the name, or hidden.
    void SendSystemCursor(bool visible, const String& name);
    bool ItemCarried() const;
    float2 MousePixels() const;
    bool MouseInWindow() const;

    Array<RefPtr<CoreUI::Window>> cursorWindows;
    RefPtr<CoreUI::Element> currentCursor;
    RefPtr<CoreUI::Element> previousCursor;
    int32_t offsetX;
    int32_t offsetY;
    bool hasCustomBase;
    bool isVisible;
    String baseCursorName;
    int32_t baseOffsetX;
    int32_t baseOffsetY;
    SortedMap<String, String> aliases;
    bool pointerInWindow;
    bool useSystemCursor;
    bool pointerOverInterface;
    bool interfaceCursorShown;
    bool escapeFlag;
    bool punishFlag;
    RefPtr<Graphics::SetSystemCursor> systemCursorMessage_;
};

VANTRIS_REGISTER_CLASS(CursorManager);
