/*
 * Keeps the list of attached windows and the load-screen and pause overlays, and turns the default
 * mouse into per-element callbacks each frame. It also tracks focus and the item held on the
 * cursor, and hands out reusable render ids. Open creates the dispatcher and registers the scene
 * and script partners, which Close removes. Update hides a due load screen, routes input, then
 * updates windows, while Render draws windows in list order and the cursor element last. Routing
 * caches the hit window and element under the hit generation and mouse point, so a still mouse
 * skips hit testing.
 */
#include "coreui/uimanager.h"

#include <utility>

#include "coreui/render/messages/itemtaken.h"
#include "coreui/render/uirenderer.h"
#include "coreui/uixmlparser.h"
#include "foundation/core/debug.h"
#include "foundation/core/elementfactory.h"
#include "render/coreaudio/soundmanager.h"
#include "render/display/graphicsinterface.h"
#include "render/display/messages/unlinkelementfromcursor.h"
#include "render/input/inputserver.h"
#include "render/input/mouse.h"
#include "scene2d/widgetpartner.h"
#include "script/partners.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::UIManager, "UISV", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(CoreUI::UIManager)

namespace CoreUI {

namespace {
// Virtual-screen size used to turn mouse pixels into the 0..1 point that hit tests and element
// handlers receive; e.g. pixel (512, 384) becomes (0.5, 0.5).
constexpr float UiScreenWidth = 1024.0f;
constexpr float UiScreenHeight = 768.0f;
// Largest width or height, in pixels, that a held cursor item is shrunk to in SetCursorItem.
constexpr float CursorItemBox = 55.0f;
}  // namespace

/// The scene input's view of the manager (Q2D::WidgetPartner), registered while open.
class UIManager::ScenePartner : public Q2D::WidgetPartner {
public:
    explicit ScenePartner(UIManager* manager) : manager_(manager) {}

    // The interface takes the mouse when the top window has an element under the point that is not
    // the held cursor item and the window's canvas does not ignore input; any other window hit
    // lets the click through to the scene.
    WindowHit WindowAt(float x, float y) override {
        RefPtr<Window> window = manager_->TopWindowAt(float2(x, y));
        if (!window.IsValid()) return NoWindow;
        RefPtr<Element> element = window->ElementAt(x, y);
        const RefPtr<Canvas>& canvas = window->GetCanvas();
        if (element.IsValid() && element != manager_->GetCursorItem() &&
            !(canvas.IsValid() && canvas->IsIgnoringInput())) {
            return WindowTakesMouse;
        }
        return WindowLetsThrough;
    }
    bool HasCursorItem() override { return manager_->GetCursorItem().IsValid(); }
    Guid CursorItemGuid() override {
        const RefPtr<Element>& item = manager_->GetCursorItem();
        // With no held item an empty Guid is returned.
        return item.IsValid() ? item->GetItemGuid() : Guid();
    }
    void ClearCursorItem() override { manager_->ClearCursorItem(); }

private:
    // Plain pointer back to the manager, which deletes this partner in its destructor.
    UIManager* manager_;
};

/// Hands the item-taken event to the sound manager (the pick-up sound) when one runs.
class UIManager::SoundRelay : public Messaging::Port {
public:
    // Only ItemTaken is added; every message delivered is forwarded unchanged to the sound
    // manager, and dropped when none exists.
    void RegisterAcceptedMessages() override {
        RegisterMessage(ItemTaken::Id);
        Messaging::Port::RegisterAcceptedMessages();
    }
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override {
        if (SoundManager::HasInstance()) SoundManager::Instance()->HandleMessage(msg);
    }
};

UIManager::UIManager()
    : loadScreenShown_(false),
      open_(false),
      updatingWindows_(false),
      inputEnabled_(true),
      hideLoadScreenAt_(0.0),
      hideLoadScreenPending_(false),
      elementFactory_(nullptr),
      mousePosition_(0.0f, 0.0f),
      mousePixelPosition_(0.0f, 0.0f),
      time_(0.0),
      nextId_(0),
      cursorItemSavedSize_(0.0f, 0.0f),
      scenePartner_(nullptr) {
    VANTRIS_CONSTRUCT_SINGLETON
}

UIManager::~UIManager() {
    // Close runs first so the scene and script registrations are removed before the partner is
    // deleted.
    if (open_) Close();
    delete scenePartner_;
    VANTRIS_DESTRUCT_SINGLETON
}

bool UIManager::Open() {
    // Opening again replaces the parser, dispatcher and hover placeholder, while the scene partner
    // is made once and reused.
    elementFactory_ = ElementFactory::Instance();
    parser_ = UIXmlParser::Create();
    dispatcher_ = Messaging::Dispatcher::Create();
    RefPtr<SoundRelay> sound(new SoundRelay);
    sound->RegisterAcceptedMessages();
    dispatcher_->AttachPort(sound.Cast<Messaging::Port>());
    open_ = true;
    // The first routed frame treats this placeholder as the previous hover and sends it
    // OnMouseLeave when the hit element differs.
    hoveredElement_ = Element::Create();
    if (scenePartner_ == nullptr) scenePartner_ = new ScenePartner(this);
    Q2D::WidgetPartner::Set(scenePartner_);
    Script::Partners::RegisterService(PartnerName, this);
    return true;
}

void UIManager::Close() {
    // The field is cleared before OnFocusLost runs, so the handler sees no focused element.
    if (focusedElement_.IsValid()) {
        RefPtr<Element> focused = focusedElement_;
        focusedElement_ = nullptr;
        focused->OnFocusLost();
    }
    cursorItem_ = nullptr;
    // Detach takes each window out of the list itself; copies keep the walk safe.
    Array<RefPtr<Window>> windows = attachedWindows_;
    for (int32_t i = 0; i < windows.Size(); i++) {
        // Only windows still marked attached are detached here, while load-screen windows below
        // are detached regardless.
        if (windows[i].IsValid() && windows[i]->IsAttached()) windows[i]->Detach();
    }
    attachedWindows_.Clear();
    windows = loadScreenWindows_;
    for (int32_t i = 0; i < windows.Size(); i++) {
        if (windows[i].IsValid()) windows[i]->Detach();
    }
    loadScreenWindows_.Clear();
    pauseWindows_.Clear();
    // The element registry stays: it is filled once during static initialisation, so a
    // manager opened again (a new game session) still knows every element class.
    elementFactory_ = nullptr;
    cursorElement_ = nullptr;
    dispatcher_ = nullptr;
    hoveredElement_ = nullptr;
    // Each partner is removed only while it still refers to this manager, so a registration made
    // by someone else is left in place.
    if (Q2D::WidgetPartner::Get() == scenePartner_) Q2D::WidgetPartner::Set(nullptr);
    if (Script::Partners::FindAs<Script::WidgetPartner>(PartnerName) == this) {
        Script::Partners::UnregisterService(PartnerName);
    }
    open_ = false;
}

// Parses the named layout file into windows, tags each with the layout name and preloads its
// texture when a renderer exists; with attach set they are attached in file order. The parser is
// made on demand so layouts can load before Open.
Array<RefPtr<Window>> UIManager::LoadLayout(const String& name, bool attach) {
    if (!parser_.IsValid()) parser_ = UIXmlParser::Create();
    parser_->SetFileName(name);
    Array<RefPtr<Window>> windows = parser_->Load();
    for (int32_t i = 0; i < windows.Size(); i++) {
        windows[i]->SetLayoutName(name);
        if (!windows[i]->GetTexture().IsEmpty() && UIRenderer::HasInstance()) {
            UIRenderer::Instance()->LoadTexture(windows[i]->GetTexture(), false);
        }
    }
    if (attach) {
        for (int32_t i = 0; i < windows.Size(); i++) windows[i]->Attach();
    }
    return windows;
}

// ---- Windows ----------------------------------------------------------------------------

void UIManager::AttachWindow(const RefPtr<Window>& window) {
    // A window already in the list keeps its place and its draw base.
    if (attachedWindows_.FindIndex(window) != -1) {
        Warning("Window already attached!");
        return;
    }
    attachedWindows_.Append(window);
    // The base grows with the list size after appending; e.g. the third window attached gets
    // AttachedWindowBase + 3 * AttachedWindowStep. Bases are not renumbered on detach, so after
    // attaching A and B, detaching A and attaching C, B and C share a base and TopWindowIndex
    // prefers the later one.
    window->SetDrawBase(AttachedWindowBase + AttachedWindowStep * attachedWindows_.Size());
}

void UIManager::InsertAttachedWindow(int32_t index, const RefPtr<Window>& window) {
    if (index >= attachedWindows_.Size()) {
        attachedWindows_.Append(window);
    } else {
        // A negative index inserts at the front and an index past the end appends; no duplicate
        // check is made and no draw base is set.
        attachedWindows_.Insert(index < 0 ? 0 : index, window);
    }
    // Bumping the hit generation invalidates route_, so the next ProcessInput hit-tests again
    // instead of reusing the cached window.
    Element::BumpHitGeneration();
}

void UIManager::DetachWindow(const RefPtr<Window>& window) {
    const int32_t index = attachedWindows_.FindIndex(window);
    if (index != -1) attachedWindows_.EraseIndex(index);
    // The generation is bumped even when the window was not in the list.
    Element::BumpHitGeneration();
}

void UIManager::DetachAllWindows() {
    while (!attachedWindows_.IsEmpty()) {
        // The copy keeps the window alive and lets the check below see whether Detach removed it.
        RefPtr<Window> first = attachedWindows_[0];
        if (first.IsValid()) first->Detach();
        // A window that Detach did not take out (null, or not found) must not loop forever.
        if (!attachedWindows_.IsEmpty() && attachedWindows_[0] == first) attachedWindows_.EraseIndex(0);
    }
    Element::BumpHitGeneration();
}

void UIManager::AddLoadScreenWindow(const RefPtr<Window>& window) {
    // Overlay windows share one band and go in their own list, not the attached one that Update,
    // Render and TopWindowIndex walk.
    window->SetDrawBase(OverlayWindowBase);
    loadScreenWindows_.Append(window);
}

void UIManager::AddPauseWindow(const RefPtr<Window>& window) {
    window->SetDrawBase(OverlayWindowBase);
    pauseWindows_.Append(window);
}

// Shows the load-screen windows and renders and flushes at once so they appear before the next
// frame; a pending delayed hide is cancelled.
void UIManager::ShowLoadScreen() {
    Print("UIManager::ShowLoadScreen() called\n");
    hideLoadScreenPending_ = false;
    loadScreenShown_ = true;
    for (int32_t i = 0; i < loadScreenWindows_.Size(); i++) loadScreenWindows_[i]->Show();
    Render();
    if (UIRenderer::HasInstance()) UIRenderer::Instance()->Flush();
}

void UIManager::HideLoadScreen() {
    loadScreenShown_ = false;
    for (int32_t i = 0; i < loadScreenWindows_.Size(); i++) loadScreenWindows_[i]->Hide();
}

void UIManager::HideLoadScreenAfter(double seconds) {
    if (seconds > 0.0) {
        // time_ is the frame time stored through SetTime; Update hides the screen on the first
        // frame whose time is strictly past this mark, e.g. at time 10 with 2 seconds, the first
        // update after 12.
        hideLoadScreenAt_ = time_ + seconds;
        hideLoadScreenPending_ = true;
    } else {
        HideLoadScreen();
    }
}

void UIManager::LoadLoadingScreen() { Print("UIManager::LoadLoadingScreen() called \n"); }

void UIManager::ShowPauseWindows() {
    for (int32_t i = 0; i < pauseWindows_.Size(); i++) pauseWindows_[i]->Show();
    // Windows are rendered and flushed before the renderer is set to pause, so the pause windows
    // are in the flushed records.
    Render();
    if (UIRenderer::HasInstance()) {
        UIRenderer::Instance()->Flush();
        UIRenderer::Instance()->SetPause(true);
    }
}

void UIManager::HidePauseWindows() {
    for (int32_t i = 0; i < pauseWindows_.Size(); i++) pauseWindows_[i]->Hide();
    if (UIRenderer::HasInstance()) UIRenderer::Instance()->SetPause(false);
}

// ---- Frame ------------------------------------------------------------------------------

void UIManager::Update() {
    if (hideLoadScreenPending_ && hideLoadScreenAt_ < time_) {
        HideLoadScreen();
        hideLoadScreenPending_ = false;
    }
    ProcessInput();
    updatingWindows_ = true;
    // By index: an update may attach or detach windows.
    for (int32_t i = 0; i < attachedWindows_.Size(); i++) {
        RefPtr<Window> window = attachedWindows_[i];
        if (window.IsValid()) window->Update();
    }
    updatingWindows_ = false;
    // Null entries left by window updates are removed after the pass, walking backwards so erasing
    // never skips an index.
    for (int32_t i = attachedWindows_.Size() - 1; i >= 0; i--) {
        if (!attachedWindows_[i].IsValid()) attachedWindows_.EraseIndex(i);
    }
}

void UIManager::Render() {
    for (int32_t i = 0; i < attachedWindows_.Size(); i++) {
        if (attachedWindows_[i].IsValid()) attachedWindows_[i]->Render();
    }
    // The cursor element draws after every window.
    if (cursorElement_.IsValid() && cursorElement_->IsVisible()) cursorElement_->Render();
}

void UIManager::DebugRender() {
    for (int32_t i = 0; i < attachedWindows_.Size(); i++) {
        if (attachedWindows_[i].IsValid()) attachedWindows_[i]->DebugRender();
    }
}

void UIManager::ProcessInput() {
    if (!inputEnabled_ || !Input::InputServer::HasInstance()) return;
    const RefPtr<Input::Mouse>& device = Input::InputServer::Instance()->GetDefaultMouse();
    if (!device.IsValid()) return;
    MouseState mouse;
    mouse.pixels = device->GetPixelPosition();
    // Only the first three buttons are read, as indices 0 left, 1 right, 2 middle; held also
    // counts a press this frame, so a press and release within one frame still reports held.
    for (int32_t b = 0; b < 3; b++) {
        const Input::MouseButton::Code code = Input::MouseButton::Code(b);
        mouse.wentDown[b] = device->ButtonWentDown(code);
        mouse.held[b] = device->ButtonHeld(code) || mouse.wentDown[b];
        mouse.wentUp[b] = device->ButtonWentUp(code);
    }
    ProcessInput(mouse);
}

void UIManager::ProcessInput(const MouseState& mouse) {
    if (!inputEnabled_) return;
    mousePixelPosition_ = mouse.pixels;
    // E.g. pixel (256, 192) gives (0.25, 0.25); every hit test and handler below uses this
    // normalised point.
    mousePosition_ = float2(mouse.pixels.x() / UiScreenWidth, mouse.pixels.y() / UiScreenHeight);
    // Nothing a hit test reads has changed and the mouse has not moved (a still mouse over a
    // still interface, most frames): the window and the element found last time still answer.
    const uint32_t generation = Element::HitGeneration();
    const bool unchanged = route_.valid && route_.generation == generation && route_.point.x() == mousePosition_.x() &&
                           route_.point.y() == mousePosition_.y();
    const bool elementKnown = unchanged && route_.elementKnown;
    // Read before route_ is overwritten below.
    Element* const knownElement = route_.element;
    // Borrowed: the window is in the attached list and nothing runs before the element is
    // found (the element itself is held while its handlers run).
    Window* window = nullptr;
    Element* routedChild = nullptr;  // the window's ChildAt, found by its hit test (borrowed)
    bool routedChildKnown = false;
    if (unchanged) {
        // A still mouse over an unchanged interface reuses the cached window, which may be null
        // when nothing was hit last time.
        window = const_cast<Window*>(route_.window);
    } else {
        const int32_t top = TopWindowIndex(mousePosition_, routedChild, routedChildKnown);
        if (top != -1) window = attachedWindows_[top].Get();
    }
    // The cache is rewritten before any handler runs, with the element marked unknown until it is
    // found, so an early return leaves RoutedElementAt answering only for the window.
    route_.valid = true;
    route_.generation = generation;
    route_.point = mousePosition_;
    route_.window = window;
    route_.elementKnown = false;
    route_.element = nullptr;
    // With no window or a blocked one, no element gets hover, leave or click calls, and the
    // previous hover is kept.
    if (window == nullptr || window->IsInputBlocked()) return;
    // Prefers the element cached last frame, then the child the window hit test already found, and
    // only then asks the window again.
    RefPtr<Element> element = elementKnown       ? RefPtr<Element>(knownElement)
                              : routedChildKnown ? RefPtr<Element>(routedChild)
                                                 : window->ChildAt(mousePosition_);
    route_.elementKnown = true;
    route_.element = element.Get();
    if (hoveredElement_.IsValid() && hoveredElement_ != element) {
        // The new element is stored before the old one's OnMouseLeave runs; with no element hit,
        // the hover becomes null.
        RefPtr<Element> left = std::move(hoveredElement_);
        hoveredElement_ = element;
        left->OnMouseLeave();
    }
    if (!element.IsValid()) return;
    const float2 p = mousePosition_;
    element->SetHovered(true);
    // Over and hover fire on every frame the mouse is on the element, not only on entry.
    element->OnMouseOver(p);
    element->OnMouseHover();
    if (mouse.wentDown[0]) {
        element->OnLeftDown(p);
        // Read before ClearCursorItem drops the held item; clicking the held item itself drops it
        // without picking it up again.
        const bool pickUp = element->IsDraggable() && element != cursorItem_;
        ClearCursorItem();
        if (pickUp) {
            // The pick-up event goes through the dispatcher to the sound relay before the element
            // is linked to the cursor.
            if (dispatcher_.IsValid()) dispatcher_->HandleMessage(RefPtr<Messaging::Message>(ItemTaken::Create()));
            SetCursorItem(element->GetSelfRef());
        }
    }
    if (mouse.wentDown[1]) element->OnRightDown(p);
    if (mouse.wentDown[2]) element->OnMiddleDown(p);
    // Held handlers also fire on the press frame, for snapshots whose held flags do not include
    // the press.
    if (mouse.held[0] || mouse.wentDown[0]) element->OnLeftHeld(p);
    if (mouse.held[1] || mouse.wentDown[1]) element->OnRightHeld(p);
    if (mouse.held[2] || mouse.wentDown[2]) element->OnMiddleHeld(p);
    if (mouse.wentUp[0]) element->OnLeftUp(p);
    if (mouse.wentUp[1]) element->OnRightUp(p);
    if (mouse.wentUp[2]) element->OnMiddleUp(p);
}

RefPtr<Window> UIManager::TopWindowAt() const { return TopWindowAt(mousePosition_); }

RefPtr<Window> UIManager::TopWindowAt(const float2& point) const {
    const int32_t index = TopWindowIndex(point);
    return index == -1 ? RefPtr<Window>() : attachedWindows_[index];
}

int32_t UIManager::TopWindowIndex(const float2& point) const {
    Element* child = nullptr;
    bool childKnown = false;
    return TopWindowIndex(point, child, childKnown);
}

// Walks from the last attached window back and keeps a window only when its draw base is strictly
// above the best so far; e.g. with bases 100, 300, 100 in attach order and all hit, the third is
// taken, the second replaces it and the first is skipped. child and childKnown are written only
// when a window is hit.
int32_t UIManager::TopWindowIndex(const float2& point, Element*& child, bool& childKnown) const {
    // The window drawn on top takes the mouse: screens that lie over others (options,
    // escape, player choice) draw in bands above the ordinary windows, which may have been
    // attached after them (the message windows). Among equal bases the last attached wins.
    // A window that could not take the mouse from the one found so far is not hit-tested.
    const Window* top = nullptr;
    int32_t index = -1;
    for (int32_t i = attachedWindows_.Size() - 1; i >= 0; i--) {
        const Window* window = attachedWindows_[i].Get();
        if (window == nullptr || (top != nullptr && window->GetDrawBase() <= top->GetDrawBase())) continue;
        if (!window->MayHit(point)) continue;
        Element* found = nullptr;
        bool foundKnown = false;
        if (!attachedWindows_[i]->HitTestAndChildAt(point, found, foundKnown)) continue;
        top = window;
        index = i;
        child = found;
        childKnown = foundKnown;
    }
    return index;
}

bool UIManager::IsMouseOverWindow() const { return TopWindowAt().IsValid(); }

// Reports from the ProcessInput cache whether the routed element for this window and point is
// already known, so a window can skip its own hit test: true with that element for the routed
// window, true with null when no window was hit and this one is attached and listed, false
// otherwise.
bool UIManager::RoutedElementAt(const Window* window, const float2& point, Element*& element) const {
    if (!route_.valid || window == nullptr || route_.generation != Element::HitGeneration() ||
        route_.point.x() != point.x() || route_.point.y() != point.y()) {
        return false;
    }
    if (route_.window == window) {
        if (!route_.elementKnown) return false;
        element = route_.element;
        return true;
    }
    if (route_.window != nullptr) return false;
    // No window was hit: every one in the list was tested and found nothing (one that is
    // hidden has no element that shows; one not marked attached was not really tested).
    if (!window->IsAttached()) return false;
    for (int32_t i = 0; i < attachedWindows_.Size(); i++) {
        if (attachedWindows_[i].Get() == window) {
            element = nullptr;
            return true;
        }
    }
    return false;
}

// ---- Render ids -------------------------------------------------------------------------

int32_t UIManager::AcquireElementId() {
    // Released ids are reused last in, first out; e.g. after releasing 3 then 7, the next two
    // calls return 7 then 3 before nextId_ advances again.
    if (!freeIds_.IsEmpty()) {
        const int32_t id = freeIds_[freeIds_.Size() - 1];
        freeIds_.EraseIndex(freeIds_.Size() - 1);
        return id;
    }
    return nextId_++;
}

void UIManager::ReleaseElementId(int32_t id) { freeIds_.Append(id); }

// ---- Focus ------------------------------------------------------------------------------

void UIManager::SetFocusedElement(const RefPtr<Element>& element, bool focus) {
    // The old focus is cleared before OnFocusLost runs; passing focus false or a null element only
    // removes focus.
    if (focusedElement_.IsValid()) {
        RefPtr<Element> old = focusedElement_;
        focusedElement_ = nullptr;
        old->OnFocusLost();
    }
    if (focus && element.IsValid()) {
        focusedElement_ = element;
        element->OnFocusGained();
    }
}

void UIManager::MoveFocus(const float2& direction) {
    if (!focusedElement_.IsValid()) return;
    // True when the axis magnitude exceeds 0.2; e.g. 0.15 clamps to 0 and is ignored, 0.5 gives
    // 0.3.
    auto beyondDeadZone = [](float v) {
        float a = (v < 0.0f ? -v : v) - 0.2f;
        if (a < 0.0f) a = 0.0f;
        if (a > 1.0f) a = 1.0f;
        return a > 0.0f;
    };
    if (!beyondDeadZone(direction.x()) && !beyondDeadZone(direction.y())) return;
    RefPtr<Element> candidate;
    // The horizontal neighbour is tried for any nonzero x, even one inside the dead zone, and the
    // vertical one only when no horizontal neighbour exists.
    if (direction.x() != 0.0f) {
        candidate = focusedElement_->GetNeighbour(direction.x() > 0.0f ? Element::Right : Element::Left);
    }
    if (!candidate.IsValid() && direction.y() != 0.0f) {
        candidate = focusedElement_->GetNeighbour(direction.y() > 0.0f ? Element::Down : Element::Up);
    }
    if (candidate.IsValid()) SetFocusedElement(candidate, true);
}

// ---- Cursor item ------------------------------------------------------------------------

void UIManager::SetCursorItem(const RefPtr<Element>& element) {
    // Setting no item tells the graphics side to unlink the old item's render id from the cursor.
    if (!element.IsValid() && cursorItem_.IsValid() && Graphics::GraphicsInterface::HasInstance()) {
        RefPtr<Graphics::UnLinkElementFromCursor> msg = Graphics::UnLinkElementFromCursor::Create();
        msg->SetRenderId(cursorItem_->GetRenderId());
        Graphics::GraphicsInterface::Instance()->Send(msg.Cast<Messaging::Message>());
    }
    cursorItem_ = element;
    if (!element.IsValid()) return;
    // Saved so ClearCursorItem can restore the item's size.
    cursorItemSavedSize_ = element->GetSize();
    float w = cursorItemSavedSize_.x();
    float h = cursorItemSavedSize_.y();
    // Width-to-height ratio, taken as 1 when the height is 0.
    const float r = h != 0.0f ? w / h : 1.0f;
    // Fits the item into a 55-pixel box keeping its ratio: e.g. 110x44 (ratio 2.5) becomes 55x22,
    // and 40x100 (ratio 0.4) skips this step and becomes 22x55.
    if (w > CursorItemBox) {
        w = CursorItemBox;
        h = CursorItemBox / r;
    }
    if (h > CursorItemBox) {
        h = CursorItemBox;
        w = r * CursorItemBox;
    }
    element->SetSize(float2(w, h));
    if (cursorElement_.IsValid()) {
        // Draws just above the cursor element.
        element->drawOrder = cursorElement_->drawOrder + 10;
        element->dirty = true;
    }
    element->draggable = false;
    // The offset comes from the shrunk size, half width less 40 and half height less 65; e.g.
    // 55x22 gives (-12.5, -54).
    element->LinkToCursor(float2(w * 0.5f - 40.0f, h * 0.5f - 65.0f));
}

void UIManager::ClearCursorItem() {
    if (!cursorItem_.IsValid()) return;
    // The item is held locally because the field is cleared before EndDrag runs, so EndDrag sees
    // no held item; draw order returns to -1 and the saved size is restored.
    RefPtr<Element> item = cursorItem_;
    item->UnlinkFromCursor();
    item->drawOrder = -1;
    item->dirty = true;
    item->SetSize(cursorItemSavedSize_);
    cursorItem_ = nullptr;
    item->EndDrag();
}

void UIManager::MoveCursorItemToMouse() {
    if (cursorItem_.IsValid()) {
        // Places the held item 40 pixels right of and below the mouse, using pixels rather than
        // the normalised mouse point.
        cursorItem_->SetPosition(float2(mousePixelPosition_.x() + 40.0f, mousePixelPosition_.y() + 40.0f));
    }
}

}  // namespace CoreUI
