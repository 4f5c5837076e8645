// Q2D::Q2DEffect: a full-screen effect such as a page turn, created by its class name in
// the renderer. It sends its record when dirty and, once the renderer reports the effect
// ended, leaves the screen.
#pragma once

#include "scene2d/q2dentity.h"
#include "coreui/render/messages/effectfinished.h"
#include "scene2d/scenerenderer.h"

namespace Q2D {

class Q2DEffect : public Q2DEntity {
    VANTRIS_DECLARE_CLASS(Q2DEffect)

    Q2DEffect();
    ~Q2DEffect() override;

    void Render() override;
    void Update() override;
    void OnRemoveFromStage() override;

    String effectClassName;
    int32_t layer;
    bool dirty;
    bool IsFinished() const { return finished_; }
    int32_t GetRecordId() const { return recordId_; }

private:
    RefPtr<CoreUI::EffectFinished> finishQuery_;
    bool querySent_;
    int32_t recordId_;
    bool finished_;
};

}  // namespace Q2D

VANTRIS_REGISTER_CLASS(Q2D::Q2DEffect);
