// CoreUI::Element: the base of every interface widget. Elements form a tree under a
// window's canvas; each knows its rectangle on the 1024 x 768 virtual screen (stored
// normalised), its colour, texture rectangle, rotation and visibility, answers hit tests,
// turns the mouse that UIManager routes to it into UIEvents for its window, steps its
// animator and hands its look to the UIRenderer as one render record under its render id.
//
// Element classes derive from it, override the virtual operations they need and register
// by class name (VANTRIS_IMPLEMENT_ELEMENT_CLASS) so layout files can create them; their
// ParseXmlAttributes calls Element::ParseXmlAttributes first and then reads its own
// attributes from the reader standing on the element's node.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "coreui/uianimator.h"
#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/floatrect.h"
#include "foundation/math/matrix44.h"
#include "foundation/math/point.h"
#include "foundation/util/array.h"
#include "foundation/util/fixedarray.h"
#include "foundation/util/guid.h"
#include "foundation/util/string.h"

namespace IO {
class XmlReader;
}

namespace CoreUI {

class UIEvent;
class Window;

class Element : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(Element)

    /// Focus directions of GetNeighbour.
    enum Direction { Up = 0, Down = 1, Left = 2, Right = 3 };
    /// Answers of HitBounds.
    enum HitArea { NoHit = 0, HitInBounds = 1, HitAnywhere = 2 };

    Element();
    ~Element() override;

    // ---- Virtual operations -------------------------------------------------------------
    /// Reads the common attributes: "id" (required), "position", "size", "visible",
    /// "enabled", "defaultColor", "defaultUV", "ignoreInput", "blinking" (+ "blinkColor",
    /// "blinkTime"). Subclasses call this first, then read their own.
    virtual void ParseXmlAttributes(IO::XmlReader* reader);
    virtual void SetVisible(bool visible);
    /// Centre in virtual-screen pixels; the size is kept.
    virtual void SetPosition(const float2& pixels);
    virtual float2 GetPosition() const;
    /// Size in pixels around the current centre.
    virtual void SetSize(const float2& pixels);
    virtual float2 GetSize() const;
    /// Stores the colour and marks the record dirty when any component changed.
    virtual void SetColor(const float4& colour);
    /// The base SetColor, without the virtual call (for owners that know the class).
    void SetColorBase(const float4& colour) {
        // Without branches: a bar sets the colours of a row fading in and of the row before
        // it, changed for some pictures and not for others.
        const bool changed = (colour.x() != colour_.x()) | (colour.y() != colour_.y()) |
                             (colour.z() != colour_.z()) | (colour.w() != colour_.w());
        colour_ = colour;
        dirty = dirty | changed;
    }
    /// Called after the element and its subtree were built from a layout.
    virtual void OnCreated();
    /// Takes a render id from UIManager (idempotent).
    virtual void Register();
    /// Frees the render id, removes the record, unregisters and releases the children and
    /// clears the parent and window links (idempotent).
    virtual void Unregister();
    virtual void RemoveChild(const RefPtr<Element>& child);
    virtual RefPtr<Element> GetSelfRef();
    virtual void SetParent(const RefPtr<Element>& parent);
    virtual void SetWindow(const RefPtr<Window>& window);
    /// Steps the animator and applies its tracks, then updates the children.
    virtual void Update();
    /// Rebuilds the record when dirty, renders the visible children, clears `hovered`.
    virtual void Render();
    virtual void DebugRender();
    /// Normalised point; edges included; fails when hidden, unregistered or ignoring input.
    /// A class that overrides it overrides HitBounds to match, and one whose answer can be
    /// true while its own visible flag is off says so with SetHitsWhileHidden.
    virtual bool HitTest(const float2& point);
    /// Where HitTest can answer true: NoHit (nowhere), HitInBounds (only inside `bounds`,
    /// normalised, edges included; a larger rectangle is allowed) or HitAnywhere. Windows
    /// keep the union over their elements so that a mouse outside costs one test.
    virtual int32_t HitBounds(FloatRect& bounds) const;
    /// Told at the root of a tree when what some element under it answers to hit tests may
    /// have changed; `child` is the root's direct child on the way (the root itself for its
    /// own changes), `grows` whether the hit area may have grown. Nothing here.
    virtual void OnHitAreaChanged(Element* child, bool grows);
    /// The same in virtual-screen pixels.
    virtual bool HitTestPixels(const float2& pixels);
    /// Appends every hit descendant, deeper elements before their ancestors.
    virtual void CollectHits(const float2& point, Array<RefPtr<Element>>& hits);
    /// The last direct child hit at the normalised point, or null (no deep search).
    virtual RefPtr<Element> ChildAt(const float2& point);
    virtual void SetEnabled(bool enabled);
    // Mouse hooks; positions are normalised. The base posts UIEvents to the window.
    virtual void OnMouseOver(const float2& position);
    virtual void OnMouseLeave();
    virtual void OnMouseHover();
    virtual void OnMouseHook(const float2& position);
    virtual void OnLeftDown(const float2& position);
    virtual void OnLeftHeld(const float2& position);
    virtual void OnLeftUp(const float2& position);
    virtual void OnLeftReserved(const float2& position);
    virtual void OnMiddleDown(const float2& position);
    virtual void OnMiddleHeld(const float2& position);
    virtual void OnMiddleUp(const float2& position);
    virtual void OnMiddleReserved(const float2& position);
    virtual void OnRightDown(const float2& position);
    virtual void OnRightHeld(const float2& position);
    virtual void OnRightUp(const float2& position);
    virtual void OnRightReserved(const float2& position);
    virtual void OnInputHookA(int32_t value);
    virtual void OnInputHookB(int32_t value);
    virtual void OnInputHookC(int32_t value);
    virtual void OnFocusGained();
    virtual void OnFocusLost();
    /// Removes the records of the element and its subtree; the record is rebuilt when the
    /// element shows again.
    virtual void HideRender();
    /// Own centre to `pixels`; every direct child moves by the same amount (its virtual
    /// SetPosition).
    virtual void MoveWithChildren(const float2& pixels);
    /// Free quad corners in pixels relative to the centre (at most four are taken).
    virtual void SetCornerOffsets(const FixedArray<float2>& offsets);
    /// Appends to the child list only (no parent, window or registration).
    virtual void AppendChild(const RefPtr<Element>& child);
    /// Asks the renderer to draw the element at the mouse, offset in pixels.
    virtual void LinkToCursor(const float2& offset);
    virtual void UnlinkFromCursor();
    /// Makes the children's positions absolute around this element's centre.
    virtual void LayoutChildren();

    // Hooks of the library for element classes built on it (empty or neutral here).
    /// The end of a drag on the cursor, called by UIManager::ClearCursorItem (Item).
    virtual void EndDrag();
    /// The game item a carried element stands for; nil for others (Item).
    virtual Guid GetItemGuid() const;
    /// True once a one-shot effect has ended: the canvas removes such a child (particles).
    virtual bool IsFinishedEffect() const;
    /// True for elements the canvas renders whatever their visibility (video).
    virtual bool RendersWhileHidden() const;

    // ---- Tree ---------------------------------------------------------------------------
    /// Appends the child, sets its parent and window and registers it.
    void AddChild(const RefPtr<Element>& child);
    /// Erases the child from the list; it keeps its render id.
    void DetachChild(const RefPtr<Element>& child);
    RefPtr<Element> GetChild(int32_t index) const;
    const Array<RefPtr<Element>>& GetChildren() const { return children_; }
    /// The first direct child with the id (byte for byte), or null.
    RefPtr<Element> FindChildById(const String& id) const;
    bool HasChild(const RefPtr<Element>& child) const;
    RefPtr<Element> GetParent() const;
    RefPtr<Window> GetWindow() const;
    void SetAttached(bool attached) { attached_ = attached; }
    bool IsAttached() const { return attached_; }

    // ---- Identity -----------------------------------------------------------------------
    /// A child's id decides whether it is its parent's mask.
    void SetId(const String& id);
    const String& GetId() const { return id_; }
    int32_t GetRenderId() const { return renderId_; }
    bool IsRegistered() const { return registered_; }

    // ---- State --------------------------------------------------------------------------
    /// Own flag and every ancestor's.
    bool IsVisible() const;
    bool IsEnabled() const;
    bool GetVisibleFlag() const { return visible_; }
    void SetIgnoreInput(bool ignore);
    bool IsIgnoringInput() const { return ignoreInput_; }
    bool IsDraggable() const { return draggable; }
    void SetHovered(bool hovered) { hovered_ = hovered; }
    bool IsHovered() const { return hovered_; }
    bool IsPressed() const { return pressed_; }
    int32_t GetDrawOrder() const { return drawOrder; }
    bool GetUpdateWhileHidden() const { return updateWhileHidden; }
    bool IsLaidOut() const { return laidOut_; }
    bool IsLayoutDirty() const { return layoutDirty_; }

    /// Counts every change that may alter what a hit test answers (elements moved, shown,
    /// hidden, added, removed, taking or ignoring input; windows attached, shown, hidden).
    /// Per thread: an interface lives on one thread. Inline: the UI manager's routing and the
    /// canvases read and bump it every frame.
    static uint32_t HitGeneration() { return hitGeneration_; }
    static void BumpHitGeneration() { hitGeneration_++; }

    // ---- Geometry in normalised units ---------------------------------------------------
    void SetCentre(const float2& centre);
    float2 GetCentre() const;
    void SetSizeNormalised(const float2& size);
    float2 GetSizeNormalised() const;
    /// Moves the element and every descendant.
    void MoveBy(const float2& delta);
    void MoveCentreTo(const float2& centre);
    /// Moves the centre to `pixels` as the base SetPosition does, but without telling the root
    /// of the tree: for an owner that moves many elements of a class with the base SetPosition
    /// and HitBounds at once and then tells the root once (Canvas::TakeMovedArea) before
    /// anything can hit-test. True when the element moved.
    bool MoveUntold(const float2& pixels) {
        FloatRect moved;
        return MoveUntold(pixels, moved);
    }
    /// The same, giving the element's rectangle after the move in `moved`.
    bool MoveUntold(const float2& pixels, FloatRect& moved) {
        return MoveUntoldNormalised(NormalisedX(pixels.x()), NormalisedY(pixels.y()), moved);
    }
    /// Virtual-screen pixels to normalised units, as SetPosition converts the centre.
    static float NormalisedX(float pixels) { return pixels / 1024.0f; }
    static float NormalisedY(float pixels) { return pixels / 768.0f; }
    /// MoveUntold to the centre (`cx`, `cy`) given normalised (NormalisedX and NormalisedY of
    /// the pixels): for an owner that keeps the conversions it made before.
    bool MoveUntoldNormalised(float cx, float cy, FloatRect& moved) {
        // Inline: an owner moving many pictures at once calls it per picture and frame. The
        // same arithmetic as the base SetPosition, so both land on the same rectangle.
        dirty = true;
#if defined(__SSE2__)
        // The four edges at once, each lane with the scalar operations below (same results).
        static_assert(sizeof(FloatRect) == 4 * sizeof(float));
        const __m128 rect = _mm_loadu_ps(reinterpret_cast<const float*>(&rect_));
        // [right - left, bottom - top, 0, 0] halved, then [hw, hh, hw, hh].
        __m128 half = _mm_mul_ps(_mm_sub_ps(_mm_movehl_ps(rect, rect), rect), _mm_set1_ps(0.5f));
        half = _mm_movelh_ps(half, half);
        const __m128 centre = _mm_setr_ps(cx, cy, cx, cy);
        const __m128 edges =
            _mm_shuffle_ps(_mm_sub_ps(centre, half), _mm_add_ps(centre, half), _MM_SHUFFLE(3, 2, 1, 0));
        _mm_storeu_ps(reinterpret_cast<float*>(&moved), edges);
        // Bit for bit, as SetPosition compares.
        const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(edges), _mm_castps_si128(rect));
        if (_mm_movemask_epi8(same) == 0xFFFF) return false;
        _mm_storeu_ps(reinterpret_cast<float*>(&rect_), edges);
#else
        const float hw = rect_.width() * 0.5f;
        const float hh = rect_.height() * 0.5f;
        moved = FloatRect(cx - hw, cy - hh, cx + hw, cy + hh);
        // Bit for bit, as SetPosition compares; in registers, not through memory.
        const uint32_t differs = (std::bit_cast<uint32_t>(moved.left) ^ std::bit_cast<uint32_t>(rect_.left)) |
                                 (std::bit_cast<uint32_t>(moved.top) ^ std::bit_cast<uint32_t>(rect_.top)) |
                                 (std::bit_cast<uint32_t>(moved.right) ^ std::bit_cast<uint32_t>(rect_.right)) |
                                 (std::bit_cast<uint32_t>(moved.bottom) ^ std::bit_cast<uint32_t>(rect_.bottom));
        if (differs == 0) return false;
        rect_ = moved;
#endif
        layoutDirty_ = true;
        return true;
    }
    /// Shows or hides the element as the base SetVisible does, but without telling the root
    /// of the tree: for the same owners as MoveUntold, which then tell the canvas once with
    /// the element's rectangle in the area (Canvas::TakeMovedArea).
    void SetVisibleUntold(bool visible);
    /// SetVisibleUntold of an element whose only render record under its id is the one
    /// BuildRenderRecord hands over (a class with the base Render and HideRender, as Item):
    /// hiding it asks the renderer to drop a record only when one was handed over since the
    /// last hide (a picture that never showed has none to look up).
    void SetVisibleUntoldOwnRecord(bool visible) {
        if (visible == visible_) return;
        if (visible_ && registered_ && (recordSent_ || !children_.IsEmpty())) HideOwnRecord();
        visible_ = visible;
        dirty = true;
    }
    /// The base GetPosition (the rectangle's centre in pixels), without the virtual call.
    float2 GetPositionBase() const { return float2(rect_.centerx() * 1024.0f, rect_.centery() * 768.0f); }
    const FloatRect& GetRect() const { return rect_; }

    // ---- Appearance ---------------------------------------------------------------------
    void SetUV(const float4& uv);
    const float4& GetUV() const { return uv_; }
    void SetAngle(float degrees);
    float GetAngle() const { return angle_; }
    const float4& GetColor() const { return colour_; }
    /// The own texture, else the window's.
    String GetTextureName() const;
    /// The four corners last computed (clip space).
    const point* GetVertices() const { return vertices_; }

    // ---- Blinking and fades: stored only ------------------------------------------------
    bool IsBlinking() const { return blinking_; }
    void SetBlinking(bool blinking) { blinking_ = blinking; }
    float GetBlinkTime() const { return blinkTime_; }
    void SetBlinkTime(float seconds) { blinkTime_ = seconds; }
    const float4& GetBlinkColor() const { return blinkColor_; }
    void SetBlinkColor(const float4& colour) { blinkColor_ = colour; }
    /// Also sets every descendant's.
    void SetFadeInTime(double seconds);
    void SetFadeOutTime(double seconds);
    double GetFadeInTime() const { return fadeInTime_; }
    double GetFadeOutTime() const { return fadeOutTime_; }

    // ---- Focus --------------------------------------------------------------------------
    void SetFocus();
    void ClearFocus();
    bool IsFocused() const;
    void LinkNeighbours();
    RefPtr<Element> GetNeighbour(int32_t direction) const;

    // ---- Render records -----------------------------------------------------------------
    /// Rebuilds and hands over the record of a plain textured element when dirty.
    void BuildRenderRecord();
    /// Index among the siblings + number of ancestors + the window's draw base.
    int32_t ComputeDrawOrder() const;
    /// The draw order a record of this element carries: `drawOrder` unless -1, else
    /// ComputeDrawOrder() + `offset` (1 for images, 20 for texts).
    int32_t RecordDrawOrder(int32_t offset) const;
    /// The four clip-space corners of a quad of w x h pixels (or of the corner offsets when
    /// any is non-zero), transformed by `transform` (row vectors).
    static void BuildQuadVertices(float width, float height, const float2 cornerOffsets[4],
                                  const matrix44& transform, point out[4]);
    /// Pixel to clip space with the half-pixel shift.
    static point PixelToClip(float x, float y, float z);
    /// The rotation about the element's centre used for its vertices.
    matrix44 ComputeTransform() const;

    // ---- Fields the library, element classes and screens set directly ------------------
    // (What a move, a hit test or a scroll of many elements reads and writes lies in the
    // object's first two cache lines, from `drawOrder` to `colour_`.)
    int32_t drawOrder;              // -1: derived from the tree
    RefPtr<UIAnimator> animator;    // the running animation, dropped when it ends
    bool draggable;                 // a left press puts the element on the cursor
    bool updateWhileHidden;         // Update runs while the element is hidden
    bool dirty;                     // the record must be rebuilt
    bool cursorLinkFlag;            // passed on in Graphics::LinkElementToCursor

protected:
    /// Whether HitTest may answer true while this element's own visible flag is off (a mask
    /// that keeps its shape, a tree whose children decide); a canvas asks hidden children
    /// only when it is set.
    void SetHitsWhileHidden(bool hits) { hitsWhileHidden_ = hits; }
    /// Hands a UIEvent of the type and button to the window (nothing without a window, or
    /// when its dispatcher does not take the type, so hovering allocates nothing when no
    /// one listens).
    void PostEvent(int32_t type, int32_t button);
    /// The base behaviour of SetPosition, without the virtual call.
    void SetPositionBase(const float2& pixels);
    /// Recomputes `vertices_` from the size, angle and corner offsets (layoutDirty).
    void ComputeVertices();
    /// Tells the root of the tree (OnHitAreaChanged) that this element's hit area may have
    /// changed; called after the change when it `grows`.
    void NoteHitChange(bool grows);
    /// The base HitBounds, without the virtual call.
    int32_t OwnHitBounds(FloatRect& bounds) const;
    /// The base HideRender for SetVisibleUntoldOwnRecord: the own record dropped only when
    /// BuildRenderRecord handed one over since the last hide.
    void HideOwnRecord();

    bool visible_;
    bool enabled_;
    bool registered_;
    bool laidOut_;
    bool pressed_;
    bool hovered_;
    bool ignoreInput_;
    bool hitsWhileHidden_ = false;
    bool layoutDirty_;
    bool attached_;
    bool postingEvent_ = false;  // postedEvent_ is being dispatched
    bool recordSent_ = false;    // BuildRenderRecord handed a record over that no hide has dropped
    int32_t renderId_;
    FloatRect rect_;
    // Back links; not owning (the parent owns its children, the window its canvas), so a
    // tree that is dropped without being unregistered is freed all the same.
    Element* parent_;
    Window* window_;
    float4 colour_;

public:
    String texture;  // empty: the window's texture (set directly, as the fields above)

protected:
    String id_;
    RefPtr<Element> neighbours_[4];
    Array<RefPtr<Element>> children_;
    float2 cornerOffsets_[4];
    point vertices_[4];
    float angle_;
    float4 uv_;
    bool blinking_;
    float blinkTime_;
    float4 blinkColor_;
    double fadeInTime_;
    double fadeOutTime_;
    RefPtr<UIEvent> postedEvent_;  // PostEvent's event, sent again while no receiver keeps it

    friend class Window;
    friend class Canvas;

private:
    static inline thread_local uint32_t hitGeneration_ = 0;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::Element);
