// BaseCreditsView: the credits. Every element of the layout but "rect" and "pressanykey"
// scrolls up 5000 pixels over 200 seconds and fades over a 20-pixel band where it leaves
// (or enters) the viewing region "rect". A left press on any element returns to the
// main-menu level.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/math/float2.h"
#include "foundation/util/array.h"
#include "screens/views/viewcontainer.h"

namespace CoreUI {
class Element;
}

class BaseCreditsView : public ViewContainer {
    VANTRIS_DECLARE_CLASS(BaseCreditsView)

    static constexpr int32_t ItemDrawOrder = 90000;
    static constexpr float ScrollDistance = 5000.0f;
    static constexpr float ScrollTime = 200.0f;
    static constexpr float FadeBand = 20.0f;

    BaseCreditsView();
    ~BaseCreditsView() override;

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Loads the layout, collects the credit items with their laid-out centres, hides.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Fades the items by their distance outside the viewing region.
    void OnFrame() override;
    /// Starts the scroll again from the laid-out positions.
    void OnLoad() override;

    /// Opacity of an item whose centre is at y, for a region of centre ry and height rh.
    static float FadeAlpha(float y, float ry, float rh);

    struct CreditItem {
        RefPtr<CoreUI::Element> element;
        float2 start;
    };
    const Array<CreditItem>& GetCreditItems() const { return creditItems_; }

private:
    Array<CreditItem> creditItems_;
    RefPtr<CoreUI::Element> viewRect_;
};

VANTRIS_REGISTER_CLASS(BaseCreditsView);
