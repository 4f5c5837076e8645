// ParticleElement: a particle effect shown at the element's place, drawn by the renderer
// from its particle file. A looping effect plays as long as the element lives; a one-shot
// effect asks the renderer to report its end and then counts as finished, and its canvas
// takes it away. It is never hit by the mouse.
#pragma once

#include <cstdint>

#include "coreui/element.h"
#include "coreui/render/messages/particlefinished.h"
#include "foundation/util/string.h"

namespace CoreUI {

class ParticleElement : public Element {
    VANTRIS_DECLARE_CLASS(ParticleElement)

public:
    ParticleElement();
    ~ParticleElement() override;

    /// The common attributes, "ptc" (required: the effect name) and "loop" (optional bool,
    /// true when absent).
    void ParseXmlAttributes(IO::XmlReader* reader) override;
    /// Takes a render id as every element does (given back by Unregister) and names the
    /// end-of-effect query by it.
    void Register() override;
    /// While visible, the animator's position track (children follow through their own
    /// update); in every frame, the end-of-effect query of a one-shot effect.
    void Update() override;
    /// Sends the particle record while anything changed, until the effect is done.
    void Render() override;

    /// A one-shot effect that has ended: its canvas takes it away.
    bool IsFinishedEffect() const override { return finished_; }

    /// The effect "<name>/<name>" (the renderer loads "particles:<name>/<name>.mpt").
    void SetEffectName(const String& name);
    const String& GetEffectName() const { return effectName_; }
    void SetLoop(bool loop);
    bool GetLoop() const { return loop_; }
    bool IsFinished() const { return finished_; }
    bool IsStarted() const { return started_; }
    /// The query the renderer answers when the effect ends.
    const RefPtr<ParticleFinished>& GetFinishedMessage() const { return finishedMessage_; }

private:
    String effectName_;
    bool loop_;
    bool positionMode_;
    bool finished_;
    bool started_;
    bool queryPosted_;
    bool done_;
    RefPtr<ParticleFinished> finishedMessage_;
    int32_t imageParams_[6];
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::ParticleElement);
