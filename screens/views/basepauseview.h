// BasePauseView: the pause screen. A translucent black quad and a centred text over
// everything; while it is up the scene input is muted and game time, triggers and sounds
// stand still. Driven by ShowPauseScreen / HidePauseScreen, which arrive repeatedly. The
// scene and interface input come back as they were before the pause: a screen or a script
// may have muted them.
#pragma once

#include "coreui/elements/equad.h"
#include "coreui/elements/text.h"
#include "foundation/core/ptr.h"
#include "screens/views/viewcontainer.h"

class BasePauseView : public ViewContainer {
    VANTRIS_DECLARE_CLASS(BasePauseView)

    BasePauseView();
    ~BasePauseView() override;

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Loads the layout as pause windows, adds the text and the dim quad, hides.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override {}

    virtual bool IsPaused() const { return paused_; }
    /// Stops input, time, triggers and sounds and shows the pause windows (once).
    void Pause();
    /// Undoes Pause (once).
    void Resume();

    const RefPtr<CoreUI::Text>& GetPauseText() const { return pauseText_; }
    const RefPtr<CoreUI::EQuad>& GetDimQuad() const { return dimQuad_; }

private:
    RefPtr<CoreUI::Text> pauseText_;
    RefPtr<CoreUI::EQuad> dimQuad_;
    bool paused_;
    // The scene's and the interface's input as Pause found them.
    bool sceneInputBefore_;
    bool interfaceInputBefore_;
};

VANTRIS_REGISTER_CLASS(BasePauseView);
