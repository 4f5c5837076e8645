// BaseEscapeView: the in-game escape menu over the darkened, paused scene. "back" returns
// to the game, "options" opens the options instead, "quit" leaves for the main-menu level.
// It never hides itself: each button asks the interface manager to close it.
#pragma once

#include "foundation/core/ptr.h"
#include "scene2d/q2dquad.h"
#include "screens/views/viewcontainer.h"

class BaseEscapeView : public ViewContainer {
    VANTRIS_DECLARE_CLASS(BaseEscapeView)

    /// Draw-order base of the screen's windows, the dim quad's depth and the buttons' orders.
    static constexpr int32_t WindowDrawBase = 1960000;
    static constexpr int32_t DimDepth = 1950000;
    static constexpr int32_t ButtonOrder = 1961000;
    static constexpr int32_t CaptionOrder = 1970000;

    BaseEscapeView();
    ~BaseEscapeView() override;

    /// Left presses on "back", "options" and "quit".
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Loads the layout, takes its windows' events, makes the dim quad, hides.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override {}
    /// Once: the windows, the scene input muted, the dim quad on the stage.
    void Show() override;
    void Hide() override;

    const RefPtr<Q2D::Q2DQuad>& GetDimQuad() const { return dimQuad_; }

private:
    RefPtr<Q2D::Q2DQuad> dimQuad_;
    bool escapeShown_;
    bool buttonHovered_;
};

VANTRIS_REGISTER_CLASS(BaseEscapeView);
