// BaseLoadingView: the loading screen that covers a level switch. "Load" captures the last
// frame of the old level through the UI renderer and shows it dimmed under a loading text;
// after "Clean" the renderer completes the request and the picture fades out over 0.3
// seconds of game time, then the loading screen is removed.
#pragma once

#include "coreui/element.h"
#include "coreui/elements/text.h"
#include "coreui/render/messages/loadfinished.h"
#include "foundation/core/ptr.h"
#include "foundation/util/string.h"
#include "screens/views/viewcontainer.h"

class BaseLoadingView : public ViewContainer {
    VANTRIS_DECLARE_CLASS(BaseLoadingView)

    /// Seconds of the closing fade.
    static constexpr float FadeDuration = 0.3f;
    /// Texture the renderer copies the captured frame into.
    static constexpr const char* CaptureTexture = "last_level_texture";

    BaseLoadingView();
    ~BaseLoadingView() override;

    /// ShowLoadScreen, HideLoadScreen; ShowLoadProgress and ShowLoadTask only print.
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Loads the layout as loading-screen windows, places the picture and the text, hides.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Takes a completed request and runs the closing fade. Called every frame.
    void OnFrame() override;

    virtual void SetProgress(float progress);
    virtual float GetProgress() const { return progress_; }
    virtual String GetTaskText() const { return taskText_; }
    /// True from "Load" until the renderer completes the request. The request made at
    /// activation (which only primes the capture behind hidden windows) does not count.
    virtual bool IsLoadScreenShown() const { return loadRequest_.IsValid() && covering_; }
    virtual bool IsReadyForSwitch() const { return true; }
    /// "Load" puts the screen up; "Clean" lets the held request complete.
    virtual void OnShowLoadScreen(const String& phase);
    virtual void OnHideLoadScreen();

    bool IsFading() const { return fading_; }
    float GetFadeElapsed() const { return fadeElapsed_; }
    const RefPtr<CoreUI::LoadFinished>& GetLoadRequest() const { return loadRequest_; }
    const RefPtr<CoreUI::Element>& GetPicture() const { return picture_; }
    const RefPtr<CoreUI::Text>& GetLoadingText() const { return loadingText_; }

private:
    /// Hands a new request to the renderer and holds it.
    void RequestCapture(bool ready);
    /// Cuts the letterbox borders of the captured back buffer off the picture.
    void FitPictureToDisplay();
    void ShowSwitchElements(bool show);

    float progressLimit_;
    float progress_;
    RefPtr<CoreUI::LoadFinished> loadRequest_;
    String taskText_;
    RefPtr<CoreUI::Element> picture_;
    RefPtr<CoreUI::Text> loadingText_;
    float fadeElapsed_;
    bool fading_;
    bool covering_;  // a "Load" put the screen up and its request is not completed yet
};

VANTRIS_REGISTER_CLASS(BaseLoadingView);
