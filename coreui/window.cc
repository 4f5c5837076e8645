/*
 * Implements the window's life in the interface. attached_ and hidden_ decide what Update, Render
 * and the hit tests pass on to the canvas. Every change to whether or where the window takes the
 * mouse calls Element::BumpHitGeneration, so that UIManager no longer relies on the route it
 * remembered for RoutedElementAt. Alignment texts map to indices and anchors through one four-row
 * table. Detach unregisters and drops the canvas, and the destructor clears the back-pointers of
 * any elements that remain.
 */
#include "coreui/window.h"

#include "coreui/render/uirenderer.h"
#include "coreui/uimanager.h"
#include "foundation/core/debug.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::Window, "UIWN", Core::RefCounted)

namespace CoreUI {

namespace {
struct AlignName {
    const char* x;
    const char* y;
    float anchor;
};
// The row index is the Alignment value, and anchor is what Align passes to MoveBy. For example,
// "RightSide" and "DownSide" are row 3 with anchor 1.0, while unaligned and centred both use 0.5.
constexpr AlignName kAlignments[] = {
    {"UnalignedX", "UnalignedY", 0.5f},
    {"LeftSide", "UpSide", 0.0f},
    {"CenterX", "CenterY", 0.5f},
    {"RightSide", "DownSide", 1.0f},
};
// Bounds every table lookup below and must equal the number of rows in kAlignments.
constexpr int32_t kAlignmentCount = 4;

}  // namespace

// drawBase_ stays -1 until SetDrawBase is called, which UIManager::AttachWindow does.
Window::Window()
    : inputBlocked_(false),
      attached_(false),
      hidden_(false),
      xAlign_(0),
      yAlign_(0),
      drawBase_(-1),
      fadeIn_(0.0),
      fadeOut_(0.0),
      hideReleasesTexture_(true) {}

Window::~Window() {
    // Elements that outlive the window must not point back at it.
    if (canvas_.IsValid()) ClearWindowLinks(canvas_.Get());
}

// Walks depth-first, children before the element itself.
void Window::ClearWindowLinks(Element* element) {
    // Plain pointers only: no reference to this window may be taken while it is destroyed.
    for (const RefPtr<Element>& child : element->children_) ClearWindowLinks(child.Get());
    // Only links that point at this window are cleared.
    if (element->window_ == this) element->window_ = nullptr;
}

// Whatever changes which window takes the mouse counts as a hit-test change.

void Window::SetAttached(bool attached) {
    attached_ = attached;
    Element::BumpHitGeneration();
}

void Window::SetCanvas(const RefPtr<Canvas>& canvas) {
    canvas_ = canvas;
    Element::BumpHitGeneration();
}

void Window::SetDrawBase(int32_t base) {
    drawBase_ = base;
    Element::BumpHitGeneration();
}

void Window::Attach() {
    // Without a UIManager instance the window is still marked attached, although no manager list
    // holds it.
    if (UIManager::HasInstance()) UIManager::Instance()->AttachWindow(RefPtr<Window>(this));
    attached_ = true;
    Element::BumpHitGeneration();
}

void Window::Detach() {
    RefPtr<Window> keep(this);  // the manager's list may hold the last reference
    attached_ = false;
    hidden_ = false;
    Element::BumpHitGeneration();
    if (canvas_.IsValid()) {
        canvas_->Unregister();
        canvas_ = nullptr;
    }
    // The manager is told last, through keep, so this object stays alive while it leaves the list.
    if (UIManager::HasInstance()) UIManager::Instance()->DetachWindow(keep);
}

void Window::Show() {
    if (!attached_) Attach();
    // The texture is requested on every Show, including for a window that is already shown.
    if (UIRenderer::HasInstance()) UIRenderer::Instance()->LoadTexture(texture_, true);
    // Only a window that was hidden turns its canvas visible again and bumps the generation.
    if (hidden_) {
        if (canvas_.IsValid()) canvas_->SetVisible(true);
        hidden_ = false;
        Element::BumpHitGeneration();
    }
}

void Window::Hide() {
    // A detached window is not marked hidden. Whenever a renderer exists, the texture is still
    // released or unloaded below.
    if (!hidden_ && attached_) {
        if (canvas_.IsValid()) canvas_->SetVisible(false);
        hidden_ = true;
        Element::BumpHitGeneration();
    }
    if (!UIRenderer::HasInstance()) return;
    // The flag is true unless SetHideReleasesTexture(false) was called. It chooses ReleaseTexture
    // or UnloadTexture on the renderer.
    if (hideReleasesTexture_) {
        UIRenderer::Instance()->ReleaseTexture(texture_);
    } else {
        UIRenderer::Instance()->UnloadTexture(texture_);
    }
}

void Window::Update() {
    // Update and DebugRender still run for hidden windows; only Render skips them.
    if (attached_ && canvas_.IsValid()) canvas_->Update();
}

void Window::Render() {
    if (attached_ && !hidden_ && canvas_.IsValid()) canvas_->Render();
}

void Window::DebugRender() {
    if (attached_ && canvas_.IsValid()) canvas_->DebugRender();
}

bool Window::HitTest(const float2& point) {
    // MayHit rules out detached, hidden and canvas-less windows first, so canvas_ is dereferenced
    // only when it is set.
    if (!MayHit(point)) return false;
    return canvas_->HitTest(point);
}

bool Window::HitTestAndChildAt(const float2& point, Element*& child, bool& childKnown) {
    child = nullptr;
    childKnown = false;
    // The combined walk is used only when the window and its canvas are exactly Window and Canvas.
    // A subclass may override HitTest or ChildAt, so it falls back to HitTest and leaves
    // childKnown false.
    if (GetTypeRecord() != &Window::RTTI || !canvas_.IsValid() || canvas_->GetTypeRecord() != &Canvas::RTTI) {
        return HitTest(point);
    }
    if (!MayHit(point)) return false;
    // Set before the walk, so childKnown is true whether or not the point hits.
    childKnown = true;
    return canvas_->HitTestAndChildAt(point, child);
}

void Window::CollectHits(const float2& point, Array<RefPtr<Element>>& hits) {
    if (canvas_.IsValid()) canvas_->CollectHits(point, hits);
}

RefPtr<Element> Window::ChildAt(const float2& point) {
    if (!canvas_.IsValid()) return RefPtr<Element>();
    return canvas_->ChildAt(point);
}

RefPtr<Element> Window::ElementAt(float x, float y) { return ChildAt(float2(x, y)); }

void Window::Align() {
    // Out-of-range values reach Error before the table is indexed.
    if (xAlign_ < 0 || xAlign_ >= kAlignmentCount) Error("Invalid X windowalignment!");
    if (yAlign_ < 0 || yAlign_ >= kAlignmentCount) Error("Invalid Y windowalignment!");
    if (!canvas_.IsValid()) return;
    canvas_->LayoutChildren();
    // Layout runs first, then the laid-out tree moves by the anchor pair. For example, LeftSide
    // with DownSide gives (0.0, 1.0).
    canvas_->MoveBy(float2(kAlignments[xAlign_].anchor, kAlignments[yAlign_].anchor));
}

void Window::SendEvent(const RefPtr<UIEvent>& event) {
    // Without a dispatcher the event is dropped.
    if (dispatcher_.IsValid()) dispatcher_->HandleMessage(event.Cast<Messaging::Message>());
}

void Window::SetFadeIn(double seconds) {
    fadeIn_ = seconds;
    // The value is stored even without a canvas, but then no element receives it.
    if (canvas_.IsValid()) canvas_->SetFadeInTime(seconds);
}

void Window::SetFadeOut(double seconds) {
    fadeOut_ = seconds;
    if (canvas_.IsValid()) canvas_->SetFadeOutTime(seconds);
}

int32_t Window::StringToAlignX(const String& text) {
    // Linear search over the four rows, for example "CenterX" gives 2. Any text that matches no
    // row reaches Error.
    for (int32_t i = 0; i < kAlignmentCount; i++) {
        if (text == kAlignments[i].x) return i;
    }
    Error("Wrong X alignment set!");
}

int32_t Window::StringToAlignY(const String& text) {
    for (int32_t i = 0; i < kAlignmentCount; i++) {
        if (text == kAlignments[i].y) return i;
    }
    Error("Wrong Y alignment set!");
}

String Window::AlignXToString(int32_t value) {
    if (value < 0 || value >= kAlignmentCount) Error("Wrong X alignment set!");
    return String(kAlignments[value].x);
}

String Window::AlignYToString(int32_t value) {
    if (value < 0 || value >= kAlignmentCount) Error("Wrong Y alignment set!");
    return String(kAlignments[value].y);
}

}  // namespace CoreUI
