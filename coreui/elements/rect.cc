/*
 * Draws a rectangular frame from four EQuad edges that the Rect creates and registers itself,
 * keyed by side name, and unregisters when it is destroyed. While the frame is shown, each Render
 * lays the edges along the sides, gives them the Rect's colour and draw order, and renders them.
 * Switching the frame off hides them once.
 */
#include "coreui/elements/rect.h"

namespace CoreUI {

VANTRIS_IMPLEMENT_ELEMENT_CLASS(Rect, "RECT", Element)

Rect::Rect() : frameShown_(false), thickness_(1.0f) {
    const char* const names[] = {"left", "right", "top", "bottom"};
    for (const char* name : names) {
        RefPtr<EQuad> piece = EQuad::Create();
        piece->Register();
        pieces_.Add(String(name), piece);
    }
}

Rect::~Rect() {
    for (int32_t i = 0; i < pieces_.Size(); i++) pieces_.ValueAtIndex(i)->Unregister();
}

RefPtr<EQuad> Rect::GetPiece(const String& name) const {
    const int32_t index = pieces_.FindIndex(name);
    return index == -1 ? RefPtr<EQuad>() : pieces_.ValueAtIndex(index);
}

void Rect::SetFrameShown(bool shown) {
    // Only the change from shown to hidden hides the edges. They are not drawn again until Render
    // runs with the frame shown.
    if (frameShown_ && !shown) HideRender();
    frameShown_ = shown;
}

void Rect::Render() {
    if (!frameShown_) return;
    const float2 p = GetPosition();
    const float2 s = GetSize();
    const float t = thickness_;
    // Each edge is centred on its side and extends by the thickness so the corners meet. At
    // position (100, 50), size 40 by 20 and thickness 1, the left edge sits at (80, 50) and is 1
    // by 21.
    pieces_[String("left")]->SetPosition(float2(p.x() - s.x() / 2.0f, p.y()));
    pieces_[String("left")]->SetSize(float2(t, s.y() + t));
    pieces_[String("right")]->SetPosition(float2(p.x() + s.x() / 2.0f, p.y()));
    pieces_[String("right")]->SetSize(float2(t, s.y() + t));
    pieces_[String("top")]->SetPosition(float2(p.x(), p.y() - s.y() / 2.0f));
    pieces_[String("top")]->SetSize(float2(s.x() + t, t));
    pieces_[String("bottom")]->SetPosition(float2(p.x(), p.y() + s.y() / 2.0f));
    pieces_[String("bottom")]->SetSize(float2(s.x() + t, t));
    // The edges have no window to derive an order from: an underived frame lends them its
    // own derived order.
    const int32_t order = drawOrder != -1 ? drawOrder : ComputeDrawOrder() + 1;
    for (int32_t i = 0; i < pieces_.Size(); i++) {
        const RefPtr<EQuad>& piece = pieces_.ValueAtIndex(i);
        piece->drawOrder = order;
        piece->dirty = true;
        piece->SetColor(GetColor());
        piece->Render();
    }
    SetHovered(false);
}

bool Rect::HitTest(const float2& point) {
    if (!IsRegistered() || !IsVisible()) return false;
    const FloatRect& r = GetRect();
    return r.left <= point.x() && point.x() <= r.right && r.top <= point.y() && point.y() <= r.bottom;
}

int32_t Rect::HitBounds(FloatRect& bounds) const {
    if (!IsRegistered() || !IsVisible()) return NoHit;
    bounds = GetRect();
    return HitInBounds;
}

void Rect::HideRender() {
    for (int32_t i = 0; i < pieces_.Size(); i++) pieces_.ValueAtIndex(i)->HideRender();
}

}  // namespace CoreUI
