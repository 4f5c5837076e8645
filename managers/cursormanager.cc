/*
 * Keeps one pointer picture current and decides who draws it. OnActivate fills the alias table,
 * registers this object as the scene cursor and loads the picture layout. The scene's input then
 * reports the entity under the pointer to CursorForEntity, which turns its category and behaviour
 * attributes into a picture id for SetCursorByName. SetCursor and ChangeCursor messages set the
 * base picture, its offsets and visibility. OnFrame swaps in an interface picture while the
 * pointer is over the interface and restores the scene picture afterwards. It then either links
 * the picture to the mouse or sends the window layer's pointer choice. currentCursor,
 * previousCursor and the offsets are the state these paths share.
 */
#include "managers/cursormanager.h"

#include "coreui/canvas.h"
#include "coreui/uimanager.h"
#include "db/attr/attributes.h"
#include "foundation/core/debug.h"
#include "game/basegamefeatureunit.h"
#include "game/entity.h"
#include "game/messages/q2dgamefeature/changecursor.h"
#include "game/messages/q2dgamefeature/setcursor.h"
#include "io/ioserver.h"
#include "render/display/graphicsinterface.h"
#include "render/display/messages/setcursorelement.h"
#include "render/display/messages/setsystemcursor.h"
#include "render/input/inputserver.h"
#include "render/input/mouse.h"
#include "script/partners.h"
#include "script/partners/interfacepartner.h"

VANTRIS_IMPLEMENT_CLASS(CursorManager, "CURM", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(CursorManager)

using CoreUI::Element;

namespace {

// Both the outgoing and the incoming picture are reset to this colour, so a tint set elsewhere
// does not carry over to the next picture.
const float4 White(1.0f, 1.0f, 1.0f, 1.0f);

// An attribute the entity's table may lack (a category without that column) reads as its
// default, without the warning a missing column gives.
bool BoolAttr(const Game::Entity* entity, const Attr::AttrId& id) {
    return entity->HasAttr(id) && entity->GetBool(id);
}

String StringAttr(const Game::Entity* entity, const Attr::AttrId& id) {
    return entity->HasAttr(id) ? entity->GetString(id) : String();
}

// On these three levels, after the escape and carried-item checks, CursorForEntity leaves the
// picture as it is. Without a BaseGameFeatureUnit no level counts as a menu.
bool IsMenuLevel() {
    if (!BaseGameFeatureUnit::HasInstance()) return false;
    const String level = BaseGameFeatureUnit::Instance()->GetCurrentLevel();
    return level == "menu_final" || level == "intro" || level == "credits";
}

}  // namespace

// Starts visible with zero offsets and every mode flag off. baseCursorName stays empty until
// OnActivate sets it to "default".
CursorManager::CursorManager()
    : offsetX(0), offsetY(0), hasCustomBase(false), isVisible(true), baseOffsetX(0), baseOffsetY(0),
      pointerInWindow(false), useSystemCursor(false), pointerOverInterface(false), interfaceCursorShown(false),
      escapeFlag(false), punishFlag(false) {
    VANTRIS_CONSTRUCT_SINGLETON
}

CursorManager::~CursorManager() {
    // The registration is cleared only while it still names this object, so a cursor registered
    // later is not dropped.
    if (Q2D::SceneCursor::Get() == this) Q2D::SceneCursor::Set(nullptr);
    VANTRIS_DESTRUCT_SINGLETON
}

void CursorManager::OnActivate() {
    Game::Manager::OnActivate();
    // Maps an entity kind to the picture id that GetAlias returns for a ChangeCursor message; for
    // example "item" gives "take".
    static const char* const table[][2] = {{"hotspot", "use"},       {"movable", "move"},   {"switchspot", "perehod"},
                                           {"zoom_in", "zoom_in"},   {"zoom_out", "zoom_out"}, {"lamp", "lamp"},
                                           {"item", "take"}};
    // OnDeactivate clears the table, so an activation that follows a deactivation starts from
    // empty.
    for (const auto& entry : table) aliases.Add(String(entry[0]), String(entry[1]));
    // From here the scene's input calls CursorForEntity and SetCursorOverInterface on this object.
    Q2D::SceneCursor::Set(this);

    // Set before any early return, so the fallbacks in SetCursorByName and ChangeCursor have a
    // name even when no pictures load.
    baseCursorName = "default";
    // With no UI manager, cursorWindows stays empty: SetCursorByName then does nothing and OnFrame
    // sends the arrow every frame.
    if (!CoreUI::UIManager::HasInstance()) return;
    // Without the pictures the game still plays: the window layer's pointer stays shown.
    const String location = String("export:ui/") + LayoutName;
    if (!IO::IoServer::HasInstance() || !IO::IoServer::Instance()->FileExists(IO::URI(location))) {
        Warning("CursorManager: the pointer layout '%s' is missing; the system pointer is shown instead.\n",
                location.AsCharPtr());
        return;
    }
    cursorWindows = CoreUI::UIManager::Instance()->LoadLayout(LayoutName, false);
    // Only "default" is checked here. Any other missing id is handled later by the fallback to the
    // base picture.
    RefPtr<Element> picture = FindPicture(baseCursorName);
    if (!picture.IsValid()) {
        Warning("CursorManager: '%s' has no pointer picture \"default\"; the system pointer is shown instead.\n",
                location.AsCharPtr());
        return;
    }
    HideAllPictures();
    picture->drawOrder = PointerDrawOrder;
    picture->dirty = true;
    picture->SetVisible(true);
    currentCursor = picture;
    MakeInterfaceCursor(picture, float2(float(offsetX), float(offsetY)));
}

void CursorManager::OnDeactivate() {
    // The UI manager's pointer element is cleared only when it is this manager's picture, so an
    // element that another owner set stays.
    if (CoreUI::UIManager::HasInstance() && currentCursor.IsValid() &&
        CoreUI::UIManager::Instance()->GetCursorElement() == currentCursor)
        CoreUI::UIManager::Instance()->SetCursorElement(nullptr);
    currentCursor = nullptr;
    previousCursor = nullptr;
    // After the windows are detached and cleared, FindPicture and HideAllPictures find nothing
    // until the next activation.
    for (const RefPtr<CoreUI::Window>& window : cursorWindows)
        if (window.IsValid()) window->Detach();
    cursorWindows.Clear();
    aliases.Clear();
    if (Q2D::SceneCursor::Get() == this) Q2D::SceneCursor::Set(nullptr);
    Game::Manager::OnDeactivate();
}

void CursorManager::OnLoad() {
    // Clearing first means that when "default" already shows, no picture from the previous level
    // is left to restore.
    previousCursor = nullptr;
    SetCursorByName("default");
}

void CursorManager::HandleMessage(const RefPtr<Messaging::Message>& msg) {
    if (msg->CheckId(Q2DGameFeature::SetCursor::Id)) {
        const auto* set = static_cast<const Q2DGameFeature::SetCursor*>(msg.Get());
        // Any base other than "default" counts as custom. While it is set, CursorForEntity shows
        // only the base picture, and ChangeCursor acts only for "switchspot" and "zoom_out".
        hasCustomBase = set->name != "default";
        baseCursorName = set->name;
        // The base offsets are stored too, so RestoreBaseOffset later returns to these values.
        offsetX = baseOffsetX = set->offsetX;
        offsetY = baseOffsetY = set->offsetY;
        SetCursorByName(set->name);
        if (set->visible)
            ShowCursor();
        else
            HideCursor();
        return;
    }
    if (msg->CheckId(Q2DGameFeature::ChangeCursor::Id)) {
        const auto* change = static_cast<const Q2DGameFeature::ChangeCursor*>(msg.Get());
        if (hasCustomBase && change->name != "switchspot" && change->name != "zoom_out") return;
        // Example: an active "hotspot" gives "use"; an inactive change gives the base picture; an
        // unknown kind gives an empty alias and so the base picture.
        String target = change->active ? GetAlias(change->name) : baseCursorName;
        if (target.IsEmpty()) target = baseCursorName;  // a kind without a picture of its own
        if (GetCurrentCursorName() != target) SetCursorByName(target);
    }
}

RefPtr<Element> CursorManager::AdjustCursorElement(const RefPtr<Element>& element) { return element; }

void CursorManager::SetCursorByName(const String& name) {
    // Pictures are compared by id. Asking for the picture already shown returns before any hiding,
    // placing or printing.
    if (currentCursor.IsValid() && currentCursor->GetId() == name) return;
    if (cursorWindows.IsEmpty()) return;
    HideAllPictures();
    RefPtr<Element> picture = FindPicture(name);
    if (!picture.IsValid()) {
        // A missing id falls back to the base picture. When that is also missing, or already
        // current, nothing else changes.
        picture = FindPicture(baseCursorName);
        if (!picture.IsValid() || picture == currentCursor) return;
    }
    Print("Current cursor: %s\n", GetCurrentCursorName().AsCharPtr());
    Print("Set cursor: %s\n", name.AsCharPtr());
    if (currentCursor.IsValid()) {
        currentCursor->SetColor(White);
        currentCursor->HideRender();
    }
    picture->drawOrder = PointerDrawOrder;
    picture->dirty = true;
    // The element returned here is the one that is shown, tinted, placed and remembered, so an
    // override may hand back a different element.
    picture = AdjustCursorElement(picture);
    // With the system cursor chosen, the picture stays hidden and OnFrame shows the window layer's
    // pointer instead.
    picture->SetVisible(!useSystemCursor);
    picture->SetColor(White);
    PlaceAtPointer(picture);
    // The outgoing picture is kept for RestorePreviousCursor.
    previousCursor = currentCursor;
    currentCursor = picture;
    // While the pointer is hidden the picture is not handed to the UI manager; ShowCursor does
    // that later.
    if (isVisible) MakeInterfaceCursor(picture, float2(float(offsetX), float(offsetY)));
}

void CursorManager::CursorForEntity(Game::Entity* entity) {
    // pointerInWindow is the value OnFrame last measured. Over the interface the picture belongs
    // to UpdateInterfaceCursor.
    if (!pointerInWindow || pointerOverInterface) return;
    if (escapeFlag) {
        SetCursorByName(ItemCarried() ? "round" : "default");
        return;
    }
    if (ItemCarried()) {
        String name = "round";
        // Example: carrying an item over a hotspot whose HotSpotBehaviour is "Default" and whose
        // DontChangeMouseType is off gives "round_use"; any other entity, or none, gives "round".
        if (entity && entity->GetCategory() == "HotSpot" && !BoolAttr(entity, Attr::DontChangeMouseType) &&
            StringAttr(entity, Attr::HotSpotBehaviour) == "Default")
            name = "round_use";
        SetCursorByName(name);
        return;
    }
    if (IsMenuLevel()) return;
    // No entity under the pointer, or a script-set base: the base picture at the base offset.
    if (!entity || hasCustomBase) {
        SetCursorByName(baseCursorName);
        RestoreBaseOffset();
        return;
    }
    const String& category = entity->GetCategory();
    // A disabled entity shows the base picture, except an Item with CanReturn, which goes on to
    // the category checks and reaches the last branch.
    if (!BoolAttr(entity, Attr::Q2DEnabled) && !(category == "Item" && BoolAttr(entity, Attr::CanReturn))) {
        SetCursorByName(baseCursorName);
        RestoreBaseOffset();
        return;
    }
    if (category == "SwitchSpot") {
        // Switch spots put the mouse on the picture's corner with no offset. Movable, hotspot and
        // zoom spot pictures keep this zero until a path that calls RestoreBaseOffset runs.
        offsetX = offsetY = 0;
        const String behaviour = StringAttr(entity, Attr::HotSpotBehaviour);
        SetCursorByName(behaviour == "Zoom_In" ? "zoom_in" : behaviour == "Zoom_Out" ? "zoom_out" : "perehod");
    } else if (category == "Movable") {
        SetCursorByName("move");
    } else if (category == "HotSpot") {
        if (BoolAttr(entity, Attr::DontChangeMouseType)) {
            SetCursorByName("default");
            return;
        }
        const String behaviour = StringAttr(entity, Attr::HotSpotBehaviour);
        // An empty or unknown behaviour gives "use"; "Invisible" gives the base picture.
        if (behaviour == "Zoom_In") SetCursorByName("zoom_in");
        else if (behaviour == "Zoom_Out") SetCursorByName("zoom_out");
        else if (behaviour == "NPC") SetCursorByName("talk");
        else if (behaviour == "Move") SetCursorByName("move");
        else if (behaviour == "Invisible") SetCursorByName(baseCursorName);
        else if (behaviour == "Take") SetCursorByName("take");
        else SetCursorByName("use");
    } else if (category == "ZoomSpot") {
        const String behaviour = StringAttr(entity, Attr::ZoomSpotBehaviour);
        // Zoom spots read their own behaviour attribute, not HotSpotBehaviour.
        SetCursorByName(behaviour == "Zoom_In" ? "zoom_in" : behaviour == "Zoom_Out" ? "zoom_out" : "use");
    } else {
        // Items and every other kind show the base picture at the base offset.
        RestoreBaseOffset();
        SetCursorByName(baseCursorName);
    }
}

void CursorManager::OnFrame() {
    auto* screens = Script::Partners::FindAs<Script::InterfacePartner>("InterfaceManager");
    // While the pause screen shows, the whole frame is skipped: the picture, its link and the
    // window layer's pointer stay as they were.
    if (screens && screens->IsPauseScreenShown()) return;
    if (currentCursor.IsValid()) currentCursor->Update();
    // interfaceCursorShown is set only when UpdateInterfaceCursor really swapped pictures, so the
    // scene picture is restored once, on the first frame off the interface.
    if (pointerOverInterface) {
        UpdateInterfaceCursor();
    } else if (interfaceCursorShown) {
        RestorePreviousCursor();
        interfaceCursorShown = false;
    }
    if (!currentCursor.IsValid()) {
        // No pictures: the window layer's arrow is the pointer.
        SendSystemCursor(true, "IDC_ARROW");
        return;
    }
    // Measured only here, and only while a picture exists, for CursorForEntity to read.
    pointerInWindow = MouseInWindow();
    const String name = currentCursor->GetId();
    // With the system cursor, "default" shows the arrow and any other id the hand, with the
    // picture hidden. "magnifying_glass", or any picture while the pointer is inside the window,
    // is drawn by the game at the current offset. Outside the window the window layer's pointer
    // shows and the picture hides.
    if (useSystemCursor && name != "magnifying_glass") {
        SendSystemCursor(true, name == "default" ? "IDC_ARROW" : "IDC_HAND");
        currentCursor->SetVisible(false);
    } else if (useSystemCursor || pointerInWindow) {
        SendSystemCursor(false, String());
        currentCursor->LinkToCursor(float2(float(offsetX), float(offsetY)));
        currentCursor->SetVisible(true);
    } else {
        SendSystemCursor(true, String());
        currentCursor->SetVisible(false);
    }
}

RefPtr<Element> CursorManager::GetCursorElement() {
    if (!useSystemCursor || !currentCursor.IsValid()) return currentCursor;
    // The same choice as OnFrame: "default" maps to the arrow's picture, any other id to the
    // hand's. If that picture is missing, the current picture is returned.
    RefPtr<Element> stand = FindPicture(currentCursor->GetId() == "default" ? "windows_cursor" : "windows_hand");
    if (!stand.IsValid()) return currentCursor;
    PlaceAtPointer(stand);
    stand->drawOrder = PointerDrawOrder;
    stand->dirty = true;
    return stand;
}

String CursorManager::GetCurrentCursorName() const {
    return currentCursor.IsValid() ? currentCursor->GetId() : String();
}

String CursorManager::GetAlias(const String& kind) const {
    const int32_t index = aliases.FindIndex(kind);
    // FindIndex gives -1 for a kind not in the table.
    return index == -1 ? String() : aliases.ValueAtIndex(index);
}

RefPtr<Element> CursorManager::FindPicture(const String& name) const {
    // Only the first loaded window's canvas is searched.
    if (cursorWindows.IsEmpty() || !cursorWindows[0].IsValid()) return nullptr;
    const RefPtr<CoreUI::Canvas>& canvas = cursorWindows[0]->GetCanvas();
    if (!canvas.IsValid()) return nullptr;
    return canvas->FindChildById(name);
}

void CursorManager::HideAllPictures() {
    if (cursorWindows.IsEmpty() || !cursorWindows[0].IsValid()) return;
    const RefPtr<CoreUI::Canvas>& canvas = cursorWindows[0]->GetCanvas();
    if (!canvas.IsValid()) return;
    // The current picture is hidden too; every caller makes the chosen picture visible again
    // afterwards.
    for (const RefPtr<Element>& child : canvas->GetChildren()) child->SetVisible(false);
}

void CursorManager::PlaceAtPointer(const RefPtr<Element>& element) {
    const float2 mouse = MousePixels();
    const float2 size = element->GetSize();
    // Example: mouse (100, 50), size (32, 32), offset (5, 5): the position is (100 + 16 - 5, 50 +
    // 16 - 5) = (111, 61).
    element->SetPosition(float2(mouse.x() + size.x() / 2.0f - float(offsetX), mouse.y() + size.y() / 2.0f - float(offsetY)));
    element->drawOrder = PointerDrawOrder;
    element->dirty = true;
}

void CursorManager::MakeInterfaceCursor(const RefPtr<Element>& element, const float2& offset) {
    if (!CoreUI::UIManager::HasInstance() || !element.IsValid()) return;
    CoreUI::UIManager* ui = CoreUI::UIManager::Instance();
    const RefPtr<Element>& shown = ui->GetCursorElement();
    // The element is relinked only when the UI manager holds no element or one with another id.
    // The renderer message and the UI manager update still happen on every call.
    if (!shown.IsValid() || shown->GetId() != element->GetId()) element->LinkToCursor(offset);
    if (Graphics::GraphicsInterface::HasInstance()) {
        RefPtr<Graphics::SetCursorElement> msg = Graphics::SetCursorElement::Create();
        msg->SetRenderId(element->GetRenderId());
        Graphics::GraphicsInterface::Instance()->Send(msg.Cast<Messaging::Message>());
    }
    ui->SetCursorElement(element);
}

void CursorManager::ShowCursor() {
    // The flag is kept even without a picture, so a later SetCursorByName or UpdateInterfaceCursor
    // honours it.
    isVisible = true;
    if (!currentCursor.IsValid()) return;
    currentCursor->SetVisible(true);
    MakeInterfaceCursor(currentCursor, float2(float(offsetX), float(offsetY)));
}

void CursorManager::HideCursor() {
    isVisible = false;
    if (!currentCursor.IsValid()) return;
    currentCursor->SetVisible(false);
    if (CoreUI::UIManager::HasInstance()) CoreUI::UIManager::Instance()->SetCursorElement(nullptr);
}

void CursorManager::UpdateInterfaceCursor() {
    String target = "default";
    if (ItemCarried()) {
        // "round_use" is left in place over the interface while an item is carried.
        if (GetCurrentCursorName() == "round_use") return;
        target = "round";
    }
    RefPtr<Element> picture = FindPicture(target);
    if (!picture.IsValid()) picture = FindPicture(baseCursorName);
    // Returning when the picture is already current keeps previousCursor on the scene picture
    // across frames.
    if (!picture.IsValid() || picture == currentCursor) return;
    previousCursor = currentCursor;
    if (currentCursor.IsValid()) currentCursor->HideRender();
    HideAllPictures();
    picture->SetVisible(!useSystemCursor);
    PlaceAtPointer(picture);
    interfaceCursorShown = true;
    currentCursor = picture;
    // Interface pictures are linked with no offset.
    if (isVisible) MakeInterfaceCursor(picture, float2(0.0f, 0.0f));
}

void CursorManager::RestorePreviousCursor() {
    if (!currentCursor.IsValid() || !previousCursor.IsValid()) return;
    // Nothing happens when there is nothing to restore or the same id already shows.
    if (currentCursor->GetId() == previousCursor->GetId()) return;
    currentCursor->HideRender();
    currentCursor = previousCursor;
    currentCursor->SetVisible(isVisible);
    // The offsets become zero; only CursorForEntity's paths that call RestoreBaseOffset bring back
    // the base offset.
    offsetX = offsetY = 0;
    MakeInterfaceCursor(currentCursor, float2(0.0f, 0.0f));
}

void CursorManager::RestoreBaseOffset() {
    offsetX = baseOffsetX;
    offsetY = baseOffsetY;
}

void CursorManager::SendSystemCursor(bool visible, const String& name) {
    if (!Graphics::GraphicsInterface::HasInstance()) return;
    // Sent every frame: one message, reused.
    Graphics::SetSystemCursor* msg = Messaging::Reuse(systemCursorMessage_);
    msg->SetVisible(visible);
    msg->SetCursorName(name);
    Graphics::GraphicsInterface::Instance()->Send(systemCursorMessage_.Cast<Messaging::Message>());
}

bool CursorManager::ItemCarried() const {
    // An item counts as carried while the UI manager holds a cursor item.
    return CoreUI::UIManager::HasInstance() && CoreUI::UIManager::Instance()->GetCursorItem().IsValid();
}

float2 CursorManager::MousePixels() const {
    // Without an input server or a mouse the position reads as (0, 0).
    if (!Input::InputServer::HasInstance()) return float2(0.0f, 0.0f);
    const RefPtr<Input::Mouse>& mouse = Input::InputServer::Instance()->GetDefaultMouse();
    return mouse.IsValid() ? mouse->GetPixelPosition() : float2(0.0f, 0.0f);
}

bool CursorManager::MouseInWindow() const {
    // Without a mouse nothing says the pointer left the window.
    if (!Input::InputServer::HasInstance()) return true;
    const RefPtr<Input::Mouse>& mouse = Input::InputServer::Instance()->GetDefaultMouse();
    // With no default mouse the pointer also counts as inside the window.
    return !mouse.IsValid() || mouse->IsInClientArea();
}
