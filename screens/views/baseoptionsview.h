// BaseOptionsView: the options overlay. Three volume sliders (music, effects, ambience)
// whose knobs are dragged and whose values go at once to the sound thread and into the
// player's profile; a full-screen toggle applied through the display layer on "ok" or
// "cancel"; the drawn or the system pointer; the easy or hard game mode of the saved game.
// At activation it applies the stored choices and volumes.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/math/float4.h"
#include "foundation/util/fixedarray.h"
#include "foundation/util/string.h"
#include "scene2d/q2dquad.h"
#include "screens/views/viewcontainer.h"

namespace Audio {
class SetVolumeByCategory;
}
namespace CoreUI {
class Element;
class UIEvent;
}
namespace CoreGraphics {
class DisplayMode;
}

class BaseOptionsView : public ViewContainer {
    VANTRIS_DECLARE_CLASS(BaseOptionsView)

    /// Sound categories of the sliders; None while no slider is dragged.
    enum Category { Music = 0, Effects = 1, Ambient = 2, None = 3 };
    static constexpr int32_t WindowDrawBase = 1970000;
    static constexpr int32_t DimDepth = 1960000;
    /// A knob this close to the left end of its track mutes its category.
    static constexpr float MuteDistance = 10.0f;

    BaseOptionsView();
    ~BaseOptionsView() override;

    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    /// Loads the layout, applies the stored choices, the display mode and the volumes.
    void OnActivate() override;
    void OnDeactivate() override;
    /// Configuration defaults, then the knob drag with the mouse.
    void OnFrame() override;
    /// Stores the display and pointer choices in the profile, then hides.
    void OnSave() override;
    /// Back to the defaults; sends the volumes again.
    void OnResetGame() override;
    void Show() override;
    void Hide() override;

    /// One frame of a knob drag with the mouse at x (virtual pixels).
    void DragStep(float mouseX, bool leftReleased);
    /// Slider value for the mouse at x in the range of centre x and width (0 .. 1).
    static float SliderValue(float mouseX, float centreX, float width);

    bool IsFullScreen() const { return fullScreen_; }
    bool IsSystemCursor() const { return systemCursor_; }
    bool IsHardMode() const { return hardMode_; }
    bool IsDragging() const { return draggedKnob_.IsValid(); }
    float GetLevel(int32_t category) const;

protected:
    /// Posts a volume message to the sound thread without waiting.
    virtual void SendVolume(const RefPtr<Audio::SetVolumeByCategory>& msg);
    /// The display's current mode; false without a display.
    virtual bool QueryDisplayMode(CoreGraphics::DisplayMode& mode) const;
    /// Asks the display for full screen or a window and waits for it.
    virtual void ApplyFullScreen(bool fullScreen);
    /// The mouse x in virtual pixels and whether the left button went up this frame.
    virtual float MouseX() const;
    virtual bool LeftReleased() const;

private:
    RefPtr<CoreUI::Element> Find(const String& id) const;
    void MeasureSliders();
    void ApplySettings();
    void LoadDefaultLevels();
    void PlaceKnobs();
    void SendVolumes();
    bool IsMuted(const char* slider) const;
    void StopDrag();
    /// Moves the knob of the slider to x, stores and sends the value, when lo < x < hi.
    void MoveKnob(const String& slider, int32_t category, float rangeCentre, float rangeWidth, float mouseX);
    void ShowResolutionError(bool visible);
    void OnOk();
    void OnKnob(const CoreUI::UIEvent* event, const char* knob, const char* slider, int32_t category);
    void OnSliderTrack(const String& rectId);
    void OnFullscreen(const CoreUI::UIEvent* event);
    void OnGameMode(bool hard);
    void SaveChoices();

    RefPtr<Q2D::Q2DQuad> dimQuad_;
    RefPtr<CoreUI::Element> draggedKnob_;
    String draggedSlider_;
    RefPtr<CoreUI::Element> cursorTick_;
    RefPtr<CoreUI::Element> fullscreenTick_;
    bool optionsShown_;
    bool fullScreen_;
    bool windowedAllowed_;
    bool systemCursor_;
    bool hardMode_;
    bool modeChangeAllowed_;
    float musicLevel_;
    float ambientLevel_;
    float soundLevel_;
    float4 fullscreenLabelColor_;
    int32_t draggedCategory_;
    FixedArray<float> sliderLeftEdges_;
    bool levelsFromProfile_;
    bool volumesSent_;
    float defaultMusicLevel_;
    float defaultAmbientLevel_;
    float defaultSoundLevel_;
    bool buttonHovered_;
    bool levelsChanged_ = false;  // a slider moved since the profile was last saved
};

VANTRIS_REGISTER_CLASS(BaseOptionsView);
