// Q2D::Q2DVideoEntity: a playing video on the stage. Its record carries the four corners
// of its width by height box through the transform (virtual pixels), the video path (the
// base's model name, no model is loaded) and name, visibility, colour, paused and looping;
// a video that does not loop asks the renderer once whether it has ended.
#pragma once

#include "scene2d/q2dentity.h"
#include "coreui/render/messages/videofinished.h"
#include "scene2d/scenerenderer.h"

namespace Q2D {

class Q2DVideoEntity : public Q2DEntity {
    VANTRIS_DECLARE_CLASS(Q2DVideoEntity)

    Q2DVideoEntity();
    ~Q2DVideoEntity() override;

    void SetVisible(bool visible) override;
    void SetColour(const float4& colour) override;
    void Render() override;
    /// Keeps the stage and registers; no model is loaded.
    void OnAttachToStage(const RefPtr<Q2DStage>& stage) override;
    void OnRemoveFromStage() override;

    bool finished;
    bool dirty;
    String videoName;
    bool paused;
    bool looping;
    float width;
    float height;
    int32_t GetRecordId() const { return recordId_; }

private:
    bool querySent_;
    RefPtr<CoreUI::VideoFinished> finishQuery_;
    float4 colour_;
    int32_t recordId_;
};

}  // namespace Q2D

VANTRIS_REGISTER_CLASS(Q2D::Q2DVideoEntity);
