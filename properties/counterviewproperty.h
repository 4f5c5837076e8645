// Q2DGameFeature::CounterViewProperty: shows a story counter in the scene as a label followed
// by value/maximum ("Keys found:  3/7"), two texts above the scene centred on the entity's
// place. The numbers are rewritten every frame; once the counter reaches its maximum the
// display goes away until the entity is activated again. The counter is named by the
// entity's Counter Guid and looked up each frame until it exists.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/math/float4.h"
#include "foundation/util/string.h"
#include "game/property.h"
#include "scene2d/q2dstage.h"
#include "scene2d/q2dtext.h"
#include "script/counter.h"

namespace Q2DGameFeature {

class CounterViewProperty : public Game::Property {
    VANTRIS_DECLARE_CLASS(CounterViewProperty)

    CounterViewProperty();
    ~CounterViewProperty() override;

    /// The label without a CounterText, and the font without a Font.
    static constexpr const char* DefaultLabel = "Counter: ";
    static constexpr const char* DefaultFont = "Aniron16";
    /// The numbers the layout leaves room for.
    static constexpr const char* WidestNumbers = " 20/20";

    void RegisterAcceptedMessages() override;
    void HandleMessage(const RefPtr<Messaging::Message>& msg) override;
    void DeclareAttributes() override;
    /// Render and begin-frame lists.
    void RegisterFrameCallbacks() override;
    /// Builds and lays out the label and the numbers.
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLoad() override;
    void OnBeginFrame() override;
    /// Finds the counter, writes its numbers and keeps the texts on the stage while shown.
    void OnRender() override;

    const RefPtr<Q2D::Q2DText>& GetLabelText() const { return labelText; }
    const RefPtr<Q2D::Q2DText>& GetValueText() const { return valueText; }
    const RefPtr<Counter>& GetCounter() const { return counter; }
    bool IsVisible() const { return isVisible; }

private:
    RefPtr<Q2D::Q2DText> MakeText(const String& font, const float4& colour, const float4& position,
                                  const String& text) const;
    void RemoveFromStage(const RefPtr<Q2D::Q2DText>& text);

    RefPtr<Counter> counter;
    RefPtr<Q2D::Q2DStage> worldStage;
    RefPtr<Q2D::Q2DText> valueText;
    RefPtr<Q2D::Q2DText> labelText;
    bool isVisible;
};

}  // namespace Q2DGameFeature

VANTRIS_REGISTER_CLASS(Q2DGameFeature::CounterViewProperty);
