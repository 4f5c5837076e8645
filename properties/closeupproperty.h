// Q2DGameFeature::CloseupProperty: a close-up picture of a scene detail. A show request
// (Q2DGraphicsFeature::SetVisibilityMsg) opens it: over one second of game time its quad grows
// from the start rectangle (Transform, NormalSize x and y) to the end rectangle (TransformEnd,
// NormalSize z and w) while the level's entity named "background" zooms in with it; a hide
// request closes it by the reverse movement. A saved game holds it closed and the background
// unzoomed.
//
// The quad's corners are pixels of the virtual screen: the picture's model maps them to clip
// space when it draws, its scene entity keeping the identity transform.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/matrix44.h"
#include "game/entity.h"
#include "game/property.h"
#include "scene2d/q2dentity.h"

namespace Q2DGameFeature {

class CloseupProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(CloseupProperty)

    CloseupProperty();
    ~CloseupProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// Render and begin-frame lists.
    void RegisterFrameCallbacks() override;
    /// Reads the rectangles, finds the background and shows the picture when Q2DVisible.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLoad() override;
    /// Puts the background back and closes the picture.
    void OnSave() override;
    /// Writes the closed state into the attributes only; the picture stays open.
    void OnSaveKeepingLevel() override;
    void OnBeginFrame() override;
    /// One step of a running opening or closing.
    void OnRender() override;

    /// Attaches (true) or removes (false) the picture and stores the state in Q2DVisible.
    void SetShown(bool shown);
    /// The quad's rectangle at this moment of the animation.
    void AnimateQuad();
    /// The background's zoom at this moment of the animation.
    void AnimateBackground();

    bool IsOpening() const { return isOpening_; }
    bool IsClosing() const { return isClosing_; }
    bool IsClosed() const { return isClosed_; }
    /// The quad's corners in pixels: top left, top right, bottom right, bottom left.
    const float4* GetCorners() const { return corners_; }
    const RefPtr<Q2D::Q2DEntity>& GetCloseupEntity() const { return closeupEntity_; }
    const RefPtr<Game::Entity>& GetBackgroundEntity() const { return backgroundEntity_; }

private:
    /// The rectangle at (x, y, z) of w by h as the quad's corners.
    void SetRectangle(const float4& position, float w, float h);
    matrix44 ReadMatrix(const Attr::AttrId& id) const;

    float animDuration_;
    bool isOpening_;
    bool isClosing_;
    bool isClosed_;
    float animTime_;
    float2 zoomScale_;
    float2 moveDelta_;
    RefPtr<Q2D::Q2DEntity> closeupEntity_;
    RefPtr<Game::Entity> backgroundEntity_;
    matrix44 backgroundStart_;
    matrix44 backgroundEnd_;
    bool isVisible_;
    float4 corners_[4];
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::CloseupProperty);
