// Q2DGameFeature::ButtonProperty: makes a scene entity a clickable button with up to four
// pictures (normal, hover, pressed, disabled), an optional caption and a click sound. A click
// on an enabled button goes to the mini-games manager, which hands it to the level's game. A
// "Skip" button charges first: its disabled picture is wiped away from the left over the
// charge time, and the charge reached is kept in SkipValue across visits; a later visit
// shows that share and charges on from it at the same pace.
#pragma once

#include <cstdint>

#include "db/attr/attrid.h"
#include "foundation/core/ptr.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/util/string.h"
#include "game/property.h"
#include "scene2d/q2dentity.h"
#include "scene2d/q2dtext.h"

namespace Q2DGameFeature {

class ButtonProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(ButtonProperty)

    /// Depths of the pictures (draw and pick order) and the caption's layer.
    static constexpr float NormalDepth = 100000.0f;
    static constexpr float ClickedDepth = 100010.0f;
    static constexpr float DisabledDepth = 100020.0f;
    static constexpr float OverDepth = 100030.0f;
    static constexpr int32_t CaptionLayer = 100060;
    /// Seconds a skip button charges, and with the "cheats" option.
    static constexpr float ChargeTime = 120.0f;
    static constexpr float CheatChargeTime = 5.0f;

    ButtonProperty();
    ~ButtonProperty() override;

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Registers for OnBeginFrame (the entity's begin-frame list).
    void RegisterFrameCallbacks() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLoad() override;
    /// Keeps the charge gained on this visit in SkipValue and lets go of the pictures.
    void OnSave() override;
    /// Writes the share reached so far into SkipValue; the pictures and the charge go on.
    void OnSaveKeepingLevel() override;
    /// Charges a shown skip button.
    void OnBeginFrame() override;
    void OnRender() override;

    void BuildImages();
    void ApplySkipValue();
    void BuildCaption();
    void SetShown(bool state);
    /// One frame of the charge; false once it is complete.
    bool StepCharge();
    /// Shows the charge at the share (0 to 1) of the whole: the cover cut by it from the left.
    void ShowCharged(float share);

    bool IsEnabled() const { return isEnabled; }
    bool IsShown() const { return isVisible; }
    bool IsCharging() const { return isCharging; }
    float GetChargeTime() const { return chargeTime; }
    /// The seconds this visit has charged.
    float GetChargeElapsed() const { return chargeElapsed; }
    /// The seconds this visit must charge in all: what the stored share left of the charge time.
    float GetChargeLeft() const;
    int32_t GetSkipValue() const { return skipValue; }
    const String& GetClickSound() const { return clickSound; }
    const RefPtr<Q2D::Q2DEntity>& GetNormalImage() const { return normalImage; }
    const RefPtr<Q2D::Q2DEntity>& GetOverImage() const { return overImage; }
    const RefPtr<Q2D::Q2DEntity>& GetClickedImage() const { return clickedImage; }
    const RefPtr<Q2D::Q2DEntity>& GetDisabledImage() const { return disabledImage; }
    const RefPtr<Q2D::Q2DText>& GetCaption() const { return caption; }
    /// The picture the charge wipes: the disabled one, else the normal one.
    const RefPtr<Q2D::Q2DEntity>& GetFillImage() const { return disabledImage.IsValid() ? disabledImage : normalImage; }

private:
    /// While charging with a disabled picture: the share the visit began from plus what its
    /// charge has gained (a whole percentage), and true; false when there is no charge to keep.
    bool ShareReached(int32_t& share) const;
    RefPtr<Q2D::Q2DEntity> MakeImage(const Attr::AttrId& attr, float depth, bool visible);
    void TakeFillGeometry(const RefPtr<Q2D::Q2DEntity>& image);
    void ApplyFillGeometry(const float2 uvs[4], const float4 corners[4]);
    void ReleaseImage(RefPtr<Q2D::Q2DEntity>& image);
    static void Show(const RefPtr<Q2D::Q2DEntity>& image, bool visible);

    float2 fillUVs[4];
    float4 fillCorners[4];
    bool hasFillGeometry;
    RefPtr<Q2D::Q2DEntity> normalImage;
    RefPtr<Q2D::Q2DEntity> overImage;
    RefPtr<Q2D::Q2DEntity> clickedImage;
    RefPtr<Q2D::Q2DEntity> disabledImage;
    bool isEnabled;
    bool isVisible;
    bool isCharging;
    float chargeTime;
    float chargeElapsed;
    int32_t chargeFrom;
    int32_t skipValue;
    RefPtr<Q2D::Q2DText> caption;
    String clickSound;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::ButtonProperty);
