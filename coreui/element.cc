/*
 * Base of every UI element: it keeps a rectangle in normalised screen units (a 1024x768 screen is
 * 1x1), turns pixel positions and sizes into it, and keeps a tree of children linked back by raw
 * parent pointers. Register takes a render id from the UI manager, and Unregister drops the whole
 * subtree and frees that id. Every change to where an element can be hit goes through
 * NoteHitChange up to the root, whose OnHitAreaChanged keeps the bounds. Mouse handlers post UI
 * events through the window's dispatcher. Render sends a record to the UI renderer only when dirty
 * or layoutDirty_ is set.
 */
#include "coreui/element.h"

#include <cmath>
#include <cstring>

#include "coreui/render/uirenderer.h"
#include "coreui/uievent.h"
#include "coreui/uimanager.h"
#include "coreui/window.h"
#include "foundation/core/debug.h"
#include "game/gametimesource.h"
#include "io/xmlreader.h"
#include "render/debug/debugtextrenderer.h"
#include "render/display/graphicsinterface.h"
#include "render/display/messages/linkelementtocursor.h"
#include "render/display/messages/unlinkelementfromcursor.h"

VANTRIS_IMPLEMENT_ELEMENT_CLASS(CoreUI::Element, "UIEL", Core::RefCounted)

namespace CoreUI {

namespace {
// The pixel screen that sizes and clip coordinates are scaled against: SetSize turns 512x384
// pixels into 0.5x0.5, and GetSize multiplies back.
constexpr float ScreenWidth = 1024.0f;
constexpr float ScreenHeight = 768.0f;

/// The game time source's frame time, 0 while it is paused or absent.
float GameFrameTime() {
    return GameTimeSource::HasInstance() ? float(GameTimeSource::Instance()->GetFrameTime()) : 0.0f;
}

/// `rect` := `moved`; false when they are the same bit for bit: a move or resize that lands
/// where the element already is changes nothing a hit test or the vertices read
/// (animations set their position every frame, at rest too).
inline bool ChangeRect(FloatRect& rect, const FloatRect& moved) {
    // Bytes are compared, not float values, so 0.0 and -0.0 count as different and a NaN copied
    // onto itself counts as unchanged.
    if (std::memcmp(&moved, &rect, sizeof(FloatRect)) == 0) return false;
    rect = moved;
    return true;
}

/// Moves the rectangle's centre to `c`, its size kept (see ChangeRect).
inline bool MoveRectCentre(FloatRect& rect, const float2& c) {
    // Half of the current size goes on each side of the new centre: a rectangle 0.2 wide centred
    // at 0.5 runs from 0.4 to 0.6.
    const float hw = rect.width() * 0.5f;
    const float hh = rect.height() * 0.5f;
    return ChangeRect(rect, FloatRect(c.x() - hw, c.y() - hh, c.x() + hw, c.y() + hh));
}
}  // namespace

// drawOrder -1 means RecordDrawOrder computes the order from the tree. Both dirty flags start set,
// so the first BuildRenderRecord computes vertices and sends a record. The colour is opaque black
// until ParseXmlAttributes sets one, and the UV covers the whole texture.
Element::Element()
    : drawOrder(-1),
      draggable(false),
      updateWhileHidden(false),
      dirty(true),
      cursorLinkFlag(true),
      visible_(true),
      enabled_(true),
      registered_(false),
      laidOut_(false),
      pressed_(false),
      hovered_(false),
      ignoreInput_(false),
      layoutDirty_(true),
      attached_(false),
      renderId_(0),
      parent_(nullptr),
      window_(nullptr),
      colour_(0.0f, 0.0f, 0.0f, 1.0f),
      angle_(0.0f),
      uv_(0.0f, 0.0f, 1.0f, 1.0f),
      blinking_(false),
      blinkTime_(0.0f),
      blinkColor_(0.0f, 0.0f, 0.0f, 1.0f),
      fadeInTime_(0.0),
      fadeOutTime_(0.0) {
    // All-zero corner offsets tell BuildQuadVertices to use the plain rectangle corners.
    for (int32_t i = 0; i < 4; i++) {
        cornerOffsets_[i] = float2(0.0f, 0.0f);
        vertices_[i] = point(0.0f, 0.0f, 0.0f);
    }
}

Element::~Element() {
    // Children that outlive this element must not point back at it.
    for (int32_t i = 0; i < children_.Size(); i++) {
        // A child whose parent_ already points at another element is left alone.
        if (children_[i].IsValid() && children_[i]->parent_ == this) children_[i]->parent_ = nullptr;
    }
}

// ---- Attributes -------------------------------------------------------------------------

void Element::ParseXmlAttributes(IO::XmlReader* reader) {
    // The position is set before the size, and SetSize keeps the centre, so the centre given by
    // "position" survives the resize.
    id_ = reader->GetString("id");
    if (reader->HasAttr("position")) SetPosition(reader->GetFloat2("position"));
    if (reader->HasAttr("size")) SetSize(reader->GetFloat2("size"));
    // A missing "visible" or "enabled" counts as true, and SetVisible notes a hit change only when
    // the value actually changes.
    SetVisible(reader->HasAttr("visible") ? reader->GetBool("visible") : true);
    SetEnabled(reader->HasAttr("enabled") ? reader->GetBool("enabled") : true);
    if (reader->HasAttr("defaultColor")) {
        float4 c = reader->GetFloat4("defaultColor");
        // Colours may be given as 0..255; a sum above 4 tells.
        if (c.x() + c.y() + c.z() + c.w() > 4.0f) c *= 1.0f / 255.0f;
        SetColor(c);
    } else {
        SetColor(float4(1.0f, 1.0f, 1.0f, 1.0f));
    }
    if (reader->HasAttr("defaultUV")) {
        // Set directly, with the same effect as SetUV.
        uv_ = reader->GetFloat4("defaultUV");
        dirty = true;
    }
    SetIgnoreInput(reader->HasAttr("ignoreInput") ? reader->GetBool("ignoreInput") : false);
    blinking_ = reader->HasAttr("blinking") ? reader->GetBool("blinking") : false;
    if (blinking_) {
        // Read only when blinking; otherwise the constructor's blink colour and time stay.
        blinkColor_ = reader->GetFloat4("blinkColor");
        blinkTime_ = reader->GetFloat("blinkTime");
    }
}

// ---- Geometry ---------------------------------------------------------------------------

void Element::SetCentre(const float2& c) {
    // When the rectangle lands exactly where it was, nothing is marked and the root is not told.
    if (!MoveRectCentre(rect_, c)) return;
    layoutDirty_ = true;
    // Told as growing because the new place may lie outside the root's kept bounds. The old place
    // is left there, and the bounds are marked loose until a miss rebuilds them.
    NoteHitChange(true);
}

float2 Element::GetCentre() const { return float2(rect_.centerx(), rect_.centery()); }

void Element::SetSizeNormalised(const float2& s) {
    // The centre stays put: centre (0.5, 0.5) with size (0.2, 0.1) gives left 0.4, top 0.45, right
    // 0.6, bottom 0.55.
    const float2 c = GetCentre();
    if (!ChangeRect(rect_, FloatRect(c.x() - s.x() * 0.5f, c.y() - s.y() * 0.5f, c.x() + s.x() * 0.5f,
                                     c.y() + s.y() * 0.5f))) {
        return;
    }
    layoutDirty_ = true;
    NoteHitChange(true);
}

float2 Element::GetSizeNormalised() const { return float2(rect_.width(), rect_.height()); }

void Element::SetPositionBase(const float2& pixels) {
    // The pixel point becomes the rectangle's centre, not its top-left corner.
    if (MoveRectCentre(rect_, float2(NormalisedX(pixels.x()), NormalisedY(pixels.y())))) {
        layoutDirty_ = true;
        NoteHitChange(true);
    }
    // Set even when the rectangle did not move, so the next BuildRenderRecord sends the record
    // again.
    dirty = true;
}

void Element::SetPosition(const float2& pixels) { SetPositionBase(pixels); }

float2 Element::GetPosition() const { return GetPositionBase(); }

void Element::SetSize(const float2& pixels) {
    // With the 1024-pixel width, 256 pixels becomes 0.25.
    SetSizeNormalised(float2(pixels.x() / ScreenWidth, pixels.y() / ScreenHeight));
    dirty = true;
}

float2 Element::GetSize() const { return float2(rect_.width() * ScreenWidth, rect_.height() * ScreenHeight); }

void Element::MoveBy(const float2& d) {
    // The offset is in normalised units. It is applied without the bit-for-bit check, so layout
    // and hit area are always marked, and every descendant is moved by the same offset through the
    // recursion.
    rect_.set(rect_.left + d.x(), rect_.top + d.y(), rect_.right + d.x(), rect_.bottom + d.y());
    layoutDirty_ = true;
    NoteHitChange(true);
    for (int32_t i = 0; i < children_.Size(); i++) children_[i]->MoveBy(d);
}

void Element::MoveCentreTo(const float2& p) {
    // The target is a normalised centre; the subtree moves with it through MoveBy.
    const float2 c = GetCentre();
    MoveBy(float2(p.x() - c.x(), p.y() - c.y()));
}

void Element::MoveWithChildren(const float2& p) {
    // Pixel delta: moving from (100, 100) to (110, 95) gives (10, -5), so a child at (200, 50)
    // goes to (210, 45). Children move through their own SetPosition, so grandchildren follow only
    // if a child's SetPosition moves them; Canvas overrides this to recurse.
    const float2 old = GetPosition();
    const float2 d(p.x() - old.x(), p.y() - old.y());
    SetPositionBase(p);
    for (int32_t i = 0; i < children_.Size(); i++) {
        const float2 cp = children_[i]->GetPosition();
        children_[i]->SetPosition(float2(cp.x() + d.x(), cp.y() + d.y()));
    }
}

void Element::LayoutChildren() {
    // Each child lays out its own subtree first and is then shifted by this element's centre, so
    // child rectangles read as offsets from the centre become screen places. Each call adds the
    // centre again, and laidOut_ records that a call has been made.
    const float2 c = GetCentre();
    for (int32_t i = 0; i < children_.Size(); i++) {
        children_[i]->LayoutChildren();
        children_[i]->MoveBy(c);
    }
    laidOut_ = true;
}

void Element::SetCornerOffsets(const FixedArray<float2>& offsets) {
    // At most four offsets are taken; when fewer are given, the remaining corners keep their old
    // offsets.
    const int32_t n = offsets.Size() < 4 ? offsets.Size() : 4;
    for (int32_t i = 0; i < n; i++) cornerOffsets_[i] = offsets[i];
    layoutDirty_ = true;
}

// ---- Appearance -------------------------------------------------------------------------

void Element::SetColor(const float4& c) { SetColorBase(c); }

void Element::SetUV(const float4& uv) {
    uv_ = uv;
    dirty = true;
}

void Element::SetAngle(float degrees) {
    angle_ = degrees;
    layoutDirty_ = true;
}

String Element::GetTextureName() const {
    // Own texture first, then the window's, and an empty name when there is neither.
    if (!texture.IsEmpty()) return texture;
    if (window_ != nullptr) return window_->GetTexture();
    return String();
}

void Element::SetFadeInTime(double seconds) {
    // Set on the whole subtree; the same holds for the fade-out time.
    fadeInTime_ = seconds;
    for (int32_t i = 0; i < children_.Size(); i++) children_[i]->SetFadeInTime(seconds);
}

void Element::SetFadeOutTime(double seconds) {
    fadeOutTime_ = seconds;
    for (int32_t i = 0; i < children_.Size(); i++) children_[i]->SetFadeOutTime(seconds);
}

// ---- Visibility and state ---------------------------------------------------------------

bool Element::IsVisible() const { return visible_ && (parent_ == nullptr || parent_->IsVisible()); }

// False when this element or any ancestor is disabled, walking up the parent chain as IsVisible
// does.
bool Element::IsEnabled() const { return enabled_ && (parent_ == nullptr || parent_->IsEnabled()); }

void Element::SetVisible(bool v) {
    // The hit change is noted as growing only when the element is shown; hiding can only shrink
    // what the root answers.
    if (v == visible_) return;
    SetVisibleUntold(v);
    NoteHitChange(v);
}

void Element::SetVisibleUntold(bool v) {
    if (v == visible_) return;
    // Records are removed only on a change from visible to hidden, and only for a registered
    // element. HideRender clears the whole subtree's records.
    if (visible_ && registered_) HideRender();
    visible_ = v;
    dirty = true;
}

void Element::SetIgnoreInput(bool ignore) {
    if (ignore == ignoreInput_) return;
    ignoreInput_ = ignore;
    // Starting to take input may enlarge the area, and ignoring input only shrinks it.
    NoteHitChange(!ignore);
}

void Element::SetId(const String& id) {
    id_ = id;
    // The change is noted from the parent. When the parent is a root canvas, it sees itself as the
    // changed child and drops its kept bounds entirely.
    if (parent_ != nullptr) parent_->NoteHitChange(true);
}

void Element::SetEnabled(bool e) { enabled_ = e; }

// ---- Tree -------------------------------------------------------------------------------

void Element::AddChild(const RefPtr<Element>& child) {
    // The steps run in this order: append, attach, parent, window, register, note. The parent is
    // set before Register so that Register's hit note reaches the root, and Register gives the
    // child its render id.
    children_.Append(child);
    child->attached_ = true;
    child->SetParent(RefPtr<Element>(this));
    child->SetWindow(RefPtr<Window>(window_));
    child->Register();
    child->NoteHitChange(true);
}

void Element::AppendChild(const RefPtr<Element>& child) {
    // Only the list changes: the element gets no parent, window or registration from this call.
    children_.Append(child);
    // Not its parent, but it may be this element's mask.
    NoteHitChange(true);
}

void Element::RemoveChild(const RefPtr<Element>& child) {
    RefPtr<Element> keep = child;  // the erase below may drop the last reference
    // Told while it is still in the tree (an element that is not registered is not told by
    // Unregister).
    if (keep->parent_ == this) keep->NoteHitChange(false);
    keep->Unregister();
    // Unregister has already run even when the element is not in the list; -1 means not found.
    const int32_t index = children_.FindIndex(keep);
    if (index != -1) {
        children_.EraseIndex(index);
        // A parent whose hits a child decided answers where the child was not (a label
        // losing its mask), so its area may grow; a root's area is its children's and only
        // shrinks.
        NoteHitChange(parent_ != nullptr);
    }
}

// Unlike RemoveChild, this leaves the child registered with its render id, its children and its
// parent_ pointer; only attached_ is cleared.
void Element::DetachChild(const RefPtr<Element>& child) {
    const int32_t index = children_.FindIndex(child);
    if (index != -1) {
        RefPtr<Element> keep = child;
        if (keep->parent_ == this) keep->NoteHitChange(false);  // while it is in the tree
        children_.EraseIndex(index);
        keep->attached_ = false;
        NoteHitChange(parent_ != nullptr);  // may grow, as in RemoveChild
    }
}

RefPtr<Element> Element::GetChild(int32_t index) const {
    // An out-of-range index gives a null pointer.
    if (index < 0 || index >= children_.Size()) return RefPtr<Element>();
    return children_[index];
}

RefPtr<Element> Element::FindChildById(const String& id) const {
    for (int32_t i = 0; i < children_.Size(); i++) {
        // Only direct children are searched, and the first one with a matching id is returned.
        if (children_[i]->id_ == id) return children_[i];
    }
    return RefPtr<Element>();
}

bool Element::HasChild(const RefPtr<Element>& child) const { return children_.FindIndex(child) != -1; }

RefPtr<Element> Element::GetParent() const { return RefPtr<Element>(parent_); }

RefPtr<Window> Element::GetWindow() const { return RefPtr<Window>(window_); }

RefPtr<Element> Element::GetSelfRef() { return RefPtr<Element>(this); }

void Element::SetParent(const RefPtr<Element>& parent) {
    // The old root is told of a shrink before the link changes, and the new root is told of a
    // growth after it.
    if (parent_ != nullptr) NoteHitChange(false);
    parent_ = parent.Get();
    NoteHitChange(true);
}

void Element::SetWindow(const RefPtr<Window>& window) { window_ = window.Get(); }

void Element::Register() {
    // Calling it twice does nothing. Without a UI manager the render id is 0.
    if (registered_) return;
    registered_ = true;
    renderId_ = UIManager::HasInstance() ? UIManager::Instance()->AcquireElementId() : 0;
    NoteHitChange(true);
}

void Element::Unregister() {
    if (!registered_) return;
    RefPtr<Element> keep(this);  // a parent's list may hold the last reference
    // Told before the parent link is cleared, so the change still reaches the root.
    NoteHitChange(false);
    attached_ = false;
    if (IsFocused()) ClearFocus();
    // Children are unregistered while their parent_ still points here, so their own hit notes
    // reach the root. Their links are then cut and the list emptied, which leaves a re-registered
    // element with no children.
    for (int32_t i = 0; i < children_.Size(); i++) children_[i]->Unregister();
    for (int32_t i = 0; i < children_.Size(); i++) {
        if (children_[i]->parent_ == this) children_[i]->parent_ = nullptr;
    }
    children_.Clear();
    // Whatever the element sent under its id goes before the id is free again: a hidden
    // element may still have a record (a video keeps one while hidden); the renderer drops
    // only a record it holds.
    if (UIRenderer::HasInstance()) UIRenderer::Instance()->RemoveElement(renderId_);
    if (UIManager::HasInstance()) UIManager::Instance()->ReleaseElementId(renderId_);
    recordSent_ = false;
    parent_ = nullptr;
    window_ = nullptr;
    registered_ = false;
}

// ---- Hit tests --------------------------------------------------------------------------

bool Element::HitTest(const float2& p) {
    // The point is in normalised units, and a hidden ancestor hides this element too.
    if (!registered_ || ignoreInput_ || !IsVisible()) return false;
    return rect_.inside(p.x(), p.y());
}

int32_t Element::OwnHitBounds(FloatRect& bounds) const {
    // Uses the same conditions as HitTest, so the kept bounds never leave out a point HitTest
    // would answer true for.
    if (!registered_ || ignoreInput_ || !IsVisible()) return NoHit;
    bounds = rect_;
    return HitInBounds;
}

int32_t Element::HitBounds(FloatRect& bounds) const { return OwnHitBounds(bounds); }

// The base keeps nothing; only a root that overrides this, such as Canvas, keeps bounds.
void Element::OnHitAreaChanged(Element*, bool) {}

void Element::NoteHitChange(bool grows) {
    // Only the root keeps what its tree answers (a window's canvas); it learns which of its
    // direct children the change is under.
    Element* child = this;
    Element* root = this;
    // For element E under B under root R, the loop ends with child = B and root = R, and R is told
    // of B. An element with no parent is told with itself as the child.
    while (root->parent_ != nullptr) {
        child = root;
        root = root->parent_;
    }
    root->OnHitAreaChanged(child, grows);
}

// Uses the pixel centre plus or minus half the pixel size, with the edges counted as inside.
bool Element::HitTestPixels(const float2& p) {
    if (!registered_ || ignoreInput_ || !IsVisible()) return false;
    const float2 c = GetPosition();
    const float2 s = GetSize();
    return c.x() - s.x() * 0.5f <= p.x() && p.x() <= c.x() + s.x() * 0.5f && c.y() - s.y() * 0.5f <= p.y() &&
           p.y() <= c.y() + s.y() * 0.5f;
}

void Element::CollectHits(const float2& p, Array<RefPtr<Element>>& hits) {
    // A hit child's own hits are appended before the child itself, so each element comes after
    // everything hit under it.
    for (int32_t i = 0; i < children_.Size(); i++) {
        if (children_[i]->HitTest(p)) {
            children_[i]->CollectHits(p, hits);
            hits.Append(children_[i]);
        }
    }
}

RefPtr<Element> Element::ChildAt(const float2& p) {
    for (int32_t i = children_.Size() - 1; i >= 0; i--) {
        Element* child = children_[i].Get();
        // A hidden or input-ignoring child is never the answer: skip it before the virtual
        // hit test (most of a scrolled bar's pictures are hidden).
        if (!child->visible_ || child->ignoreInput_) continue;
        // IsVisible also checks the ancestors, which the visible_ flag above does not.
        if (child->HitTest(p) && child->IsVisible()) return children_[i];
    }
    return RefPtr<Element>();
}

// ---- Update -----------------------------------------------------------------------------

void Element::Update() {
    // updateWhileHidden lets an animator keep running while the element or an ancestor is hidden.
    if (!IsVisible() && !updateWhileHidden) return;
    if (animator.IsValid()) {
        // The local copy keeps the animator alive through Step and the setters, even if a setter
        // replaces it. The field is cleared only if it still holds the same animator.
        RefPtr<UIAnimator> a = animator;
        a->Step(GameFrameTime());
        if (a->HasPosition()) SetPosition(a->GetPosition());
        if (a->HasSize()) SetSize(a->GetSize());
        if (a->HasColor()) SetColor(a->GetColor());
        if (a->HasUV()) {
            uv_ = a->GetUV();
            dirty = true;
        }
        if (a->HasAngle()) SetAngle(a->GetAngle());
        if (!a->IsRunning() || a->IsFinished()) {
            // A finished animation leaves the element exactly at its end position.
            if (a->HasPosition()) SetPosition(a->GetEndPosition());
            if (animator == a) animator = nullptr;
        }
    }
    for (int32_t i = 0; i < children_.Size(); i++) children_[i]->Update();
}

// ---- Events -----------------------------------------------------------------------------

void Element::PostEvent(int32_t type, int32_t button) {
    // Nothing is posted by an element without a window, or of a type the window does not take.
    if (window_ == nullptr || !window_->TakesEvent(type)) return;
    // A receiver that makes this element post again gets an event of its own: the one in
    // flight stays as its receivers were given it.
    if (postingEvent_) {
        const RefPtr<UIEvent> event = UIEvent::Create();
        event->SetSender(this);
        event->SetType(type);
        event->SetButton(button);
        event->SetKey(UIEvent::NoKey);
        window_->GetDispatcher()->HandleMessage(event.Cast<Messaging::Message>());
        return;
    }
    // Hovering posts two events a frame: one event object serves again and again. While the
    // receivers run, the event's sender link holds this element and this element holds the
    // event, so neither needs another reference to outlive the dispatch.
    UIEvent* event = Messaging::Reuse(postedEvent_);
    event->SetSender(this);
    event->SetType(type);
    event->SetButton(button);
    event->SetKey(UIEvent::NoKey);
    postingEvent_ = true;
    window_->GetDispatcher()->HandleMessage(postedEvent_.Cast<Messaging::Message>());
    postingEvent_ = false;
    // A receiver that kept it has it; otherwise it lets go of this element (no cycle; this
    // may release the last reference to this element, so nothing follows).
    if (postedEvent_->GetRefCount() > 1) {
        postedEvent_ = nullptr;
    } else {
        postedEvent_->SetSender(nullptr);
    }
}

void Element::OnMouseOver(const float2&) { PostEvent(UIEvent::MouseOver, UIEvent::NoButton); }
void Element::OnMouseLeave() { PostEvent(UIEvent::MouseLeave, UIEvent::NoButton); }
void Element::OnMouseHover() { PostEvent(UIEvent::MouseHover, UIEvent::NoButton); }
void Element::OnMouseHook(const float2&) {}

void Element::OnLeftDown(const float2&) {
    PostEvent(UIEvent::ButtonDown, UIEvent::LeftButton);
    // The flags are set after posting, so receivers of ButtonDown still see the old pressed and
    // hover state.
    pressed_ = true;
    hovered_ = true;
}

void Element::OnLeftHeld(const float2&) {}

void Element::OnLeftUp(const float2&) {
    PostEvent(UIEvent::ButtonUp, UIEvent::LeftButton);
    // Cleared after posting, so receivers of ButtonUp still see the element as pressed.
    pressed_ = false;
}

void Element::OnLeftReserved(const float2&) {}
void Element::OnMiddleDown(const float2&) {}
void Element::OnMiddleHeld(const float2&) {}
void Element::OnMiddleUp(const float2&) {}
void Element::OnMiddleReserved(const float2&) {}
void Element::OnRightDown(const float2&) {}
void Element::OnRightHeld(const float2&) {}
void Element::OnRightUp(const float2&) {}
void Element::OnRightReserved(const float2&) {}
void Element::OnInputHookA(int32_t) {}
void Element::OnInputHookB(int32_t) {}
void Element::OnInputHookC(int32_t) {}
void Element::OnFocusGained() {}
void Element::OnFocusLost() {}
void Element::OnCreated() {}
void Element::EndDrag() {}
// By default an element has no item guid, is never removed as a finished effect and is not
// rendered while hidden.
Guid Element::GetItemGuid() const { return Guid(); }
bool Element::IsFinishedEffect() const { return false; }
bool Element::RendersWhileHidden() const { return false; }

// ---- Focus ------------------------------------------------------------------------------

void Element::SetFocus() {
    // Nothing happens without a UI manager; the same holds for ClearFocus.
    if (UIManager::HasInstance()) UIManager::Instance()->SetFocusedElement(RefPtr<Element>(this), true);
}

void Element::ClearFocus() {
    if (UIManager::HasInstance()) UIManager::Instance()->SetFocusedElement(RefPtr<Element>(), false);
}

bool Element::IsFocused() const {
    // Compares the manager's focused element with this one by pointer.
    return UIManager::HasInstance() && UIManager::Instance()->GetFocusedElement().Get() == this;
}

void Element::LinkNeighbours() {
    if (parent_ == nullptr) return;
    const float2 c = GetCentre();
    // The squared distance of the centre from the origin: a centre at (0.3, 0.4) gives 0.25, so a
    // sibling centred at (0.6, 0.8), which gives 1.0, measures 0.75.
    const float cd = c.x() * c.x() + c.y() * c.y();
    // A later candidate replaces the link when it is farther from this element by the
    // distance-from-origin measure (the rule nothing in the library relies on).
    auto measure = [cd](const Element* e) {
        const float2 s = e->GetCentre();
        return std::fabs(cd - (s.x() * s.x() + s.y() * s.y()));
    };
    auto offer = [&](int32_t dir, const RefPtr<Element>& candidate) {
        if (!neighbours_[dir].IsValid() || measure(candidate.Get()) > measure(neighbours_[dir].Get())) {
            neighbours_[dir] = candidate;
        }
    };
    bool any = false;
    const Array<RefPtr<Element>>& siblings = parent_->children_;
    for (int32_t i = 0; i < siblings.Size(); i++) {
        const RefPtr<Element>& s = siblings[i];
        if (s.Get() == this) continue;
        const FloatRect& r = s->rect_;
        // A sibling is offered on a side only when it lies wholly past this rectangle's edge. A
        // diagonal sibling is offered both horizontally and vertically, and an overlapping one is
        // offered nowhere.
        if (r.right < rect_.left) {
            offer(Left, s);
            any = true;
        } else if (r.left > rect_.right) {
            offer(Right, s);
            any = true;
        }
        if (r.bottom < rect_.top) {
            offer(Up, s);
            any = true;
        } else if (r.top > rect_.bottom) {
            offer(Down, s);
            any = true;
        }
    }
    if (!any) Print("Element::LinkNeighbours() -> no neighbours found (element: %s)\n", id_.AsCharPtr());
}

RefPtr<Element> Element::GetNeighbour(int32_t direction) const {
    // Any direction outside 0..3 gives a null pointer.
    if (direction < 0 || direction > 3) return RefPtr<Element>();
    return neighbours_[direction];
}

// ---- Cursor linking ---------------------------------------------------------------------

void Element::LinkToCursor(const float2& offset) {
    const float2 s = GetSize();
    RefPtr<Graphics::LinkElementToCursor> msg = Graphics::LinkElementToCursor::Create();
    msg->SetRenderId(renderId_);
    // Half the pixel size is taken off the given offset: offset (20, 10) on a 40x20 element sends
    // (0, 0).
    msg->SetOffset(float2(offset.x() - s.x() * 0.5f, offset.y() - s.y() * 0.5f));
    msg->SetKeepOffset(cursorLinkFlag);
    if (Graphics::GraphicsInterface::HasInstance()) {
        Graphics::GraphicsInterface::Instance()->Send(msg.Cast<Messaging::Message>());
    }
}

void Element::UnlinkFromCursor() {
    RefPtr<Graphics::UnLinkElementFromCursor> msg = Graphics::UnLinkElementFromCursor::Create();
    msg->SetRenderId(renderId_);
    if (Graphics::GraphicsInterface::HasInstance()) {
        Graphics::GraphicsInterface::Instance()->Send(msg.Cast<Messaging::Message>());
    }
}

// ---- Render records ---------------------------------------------------------------------

point Element::PixelToClip(float x, float y, float z) {
    // Pixels run from -1 to 1 across the screen, with y flipped, and both are shifted by half a
    // pixel (1/1024 is half of the 2/1024 that one pixel spans). Pixel x 0 maps to -1 - 1/1024,
    // and y 0 maps to 1 + 1/768.
    return point(x * 2.0f / ScreenWidth - 1.0f - 1.0f / ScreenWidth,
                 -(y * 2.0f / ScreenHeight - 1.0f) + 1.0f / ScreenHeight, z);
}

void Element::BuildQuadVertices(float w, float h, const float2 offsets[4], const matrix44& m, point out[4]) {
    // With y growing downward, the corners are top-left, bottom-left, bottom-right, top-right, the
    // same order as the UV pairs in BuildRenderRecord.
    float2 corners[4] = {float2(-w * 0.5f, -h * 0.5f), float2(-w * 0.5f, h * 0.5f), float2(w * 0.5f, h * 0.5f),
                         float2(w * 0.5f, -h * 0.5f)};
    bool useOffsets = false;
    for (int32_t i = 0; i < 4; i++) {
        // A single nonzero offset makes all four offsets replace the corners as given, rather than
        // being added to them.
        if (offsets[i].x() != 0.0f || offsets[i].y() != 0.0f) useOffsets = true;
    }
    if (useOffsets) {
        for (int32_t i = 0; i < 4; i++) corners[i] = offsets[i];
    }
    for (int32_t i = 0; i < 4; i++) {
        const float4 v = matrix44::Transform(float4(corners[i].x(), corners[i].y(), 0.0f, 1.0f), m);
        out[i] = PixelToClip(v.x(), v.y(), v.z());
    }
}

matrix44 Element::ComputeTransform() const {
    // Degrees become radians; the matrix rotates around the element's pixel position and carries
    // that position as its translation row.
    const float a = angle_ * 3.14159265358979f / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float2 p = GetPosition();
    return matrix44(float4(c, s, 0.0f, 0.0f), float4(-s, c, 0.0f, 0.0f), float4(0.0f, 0.0f, 1.0f, 0.0f),
                    float4(p.x(), p.y(), 0.0f, 1.0f));
}

void Element::ComputeVertices() {
    const float2 s = GetSize();
    BuildQuadVertices(s.x(), s.y(), cornerOffsets_, ComputeTransform(), vertices_);
}

int32_t Element::ComputeDrawOrder() const {
    // The order is the index among the parent's children, plus the depth, plus the window's draw
    // base. With a base of 1000, the third child (index 2) of a root gives 1000 + 2 + 1 = 1003.
    int32_t order = 0;
    if (parent_ != nullptr) {
        const int32_t index = parent_->children_.FindIndex(RefPtr<Element>(const_cast<Element*>(this)));
        order += index < 0 ? 0 : index;
    }
    for (const Element* e = parent_; e != nullptr; e = e->parent_) order++;
    if (window_ != nullptr) order += window_->GetDrawBase();
    return order;
}

int32_t Element::RecordDrawOrder(int32_t offset) const {
    // An explicit drawOrder wins and the offset is not added; otherwise the offset is added, so
    // the example above records 1004.
    return drawOrder != -1 ? drawOrder : ComputeDrawOrder() + offset;
}

void Element::BuildRenderRecord() {
    // Nothing is sent while neither flag is set, and the vertices are recomputed only when the
    // layout changed.
    if (!dirty && !layoutDirty_) return;
    if (layoutDirty_) ComputeVertices();
    const float2 uv[4] = {float2(uv_.x(), uv_.y()), float2(uv_.x(), uv_.w()), float2(uv_.z(), uv_.w()),
                          float2(uv_.z(), uv_.y())};
    const int32_t order = RecordDrawOrder(1);
    // The flags are cleared even without a renderer, so nothing is sent later until something
    // marks the element again.
    dirty = false;
    layoutDirty_ = false;
    if (UIRenderer::HasInstance()) {
        UIRenderer::Instance()->AddElementRecord(renderId_, uv, vertices_, order, colour_, GetTextureName(), 0,
                                                 angle_);
        recordSent_ = true;
    }
}

void Element::Render() {
    BuildRenderRecord();
    for (int32_t i = 0; i < children_.Size(); i++) {
        // Children are rendered by their own visible_ flag, since this element is already being
        // rendered.
        if (children_[i]->visible_) children_[i]->Render();
    }
    // Cleared after every render; OnLeftDown sets it again.
    hovered_ = false;
}

void Element::HideRender() {
    // Removes unconditionally, while HideOwnRecord removes only a record that was sent. Both mark
    // the element dirty, so the next Render sends it again.
    if (UIRenderer::HasInstance()) UIRenderer::Instance()->RemoveElement(renderId_);
    recordSent_ = false;
    for (int32_t i = 0; i < children_.Size(); i++) children_[i]->HideRender();
    dirty = true;
}

void Element::HideOwnRecord() {
    if (recordSent_ && UIRenderer::HasInstance()) UIRenderer::Instance()->RemoveElement(renderId_);
    recordSent_ = false;
    for (int32_t i = 0; i < children_.Size(); i++) children_[i]->HideRender();
    dirty = true;
}

void Element::DebugRender() {
    if (UIRenderer::HasInstance()) {
        // Drawn in normalised units at the computed draw order, without the record offset.
        UIRenderer::Instance()->AddDebugRect(float4(rect_.left, rect_.top, rect_.right, rect_.bottom),
                                             ComputeDrawOrder(), float4(1.0f, 1.0f, 1.0f, 1.0f));
    }
    for (int32_t i = 0; i < children_.Size(); i++) children_[i]->DebugRender();
    if (Debug::DebugTextRenderer::HasInstance()) {
        Debug::DebugTextRenderer::Instance()->AddText(id_, float4(1.0f, 1.0f, 1.0f, 1.0f),
                                                      float2(rect_.left, rect_.top));
    }
}

}  // namespace CoreUI
