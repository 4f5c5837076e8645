// Q2D::Q2DParticleEntity: a particle effect on the stage. Its record carries the effect
// name, a layer from its depth and its position as fractions of the virtual screen; a
// non-repeating effect asks the renderer when it has ended and then leaves the screen.
// Owners (the particle property) set the fields and the dirty flag.
#pragma once

#include "scene2d/q2dentity.h"
#include "coreui/render/messages/particlefinished.h"
#include "scene2d/scenerenderer.h"

namespace Q2D {

class Q2DParticleEntity final : public Q2DEntity {
    VANTRIS_DECLARE_CLASS(Q2DParticleEntity)

    Q2DParticleEntity();
    ~Q2DParticleEntity() override;

    void Render() override;
    /// A moved entity re-sends its record; then the end check.
    void Update() override;
    void OnRemoveFromStage() override;

    /// Sets the effect name to "name/name" and dirty.
    void SetEffectName(const String& name);
    /// Plays the effect again from its first particle, as a new entity with it would (a
    /// record already sent is updated with a restart; a finish query asked anew). Off the
    /// stage, the effect plays anew once the entity is attached again. Set `repeat` first.
    void Restart();
    const String& GetEffectName() const { return effectName_; }
    bool IsFinished() const { return finished_; }
    bool IsStarted() const { return started_; }

    bool repeat;        // a repeating effect never ends
    bool positionMode;  // the emitter position mode
    bool dirty;
    float values[6];    // passed through to the renderer

private:
    String effectName_;
    int32_t recordId_;
    bool started_;
    bool querySent_;
    bool finished_;
    bool restart_;
    bool recordFiled_;  // a record went to the renderer since the last removal
    RefPtr<CoreUI::ParticleFinished> finishQuery_;
};

}  // namespace Q2D

VANTRIS_REGISTER_CLASS(Q2D::Q2DParticleEntity);
