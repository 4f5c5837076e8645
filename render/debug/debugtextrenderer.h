// Collects debug text lines from any part of the game during a frame and sends them once
// per frame, as one RenderDebugText message, to the graphics handler.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "render/debug/renderdebugtext.h"
#include "render/shaders/debugtextline.h"

namespace Debug {

class DebugTextRenderer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(DebugTextRenderer)
    VANTRIS_DECLARE_SINGLETON(DebugTextRenderer)

public:

    DebugTextRenderer();
    ~DebugTextRenderer() override;

    void AddText(const String& text, const float4& colour, const float2& position);
    /// Sends the queued lines (also none) to the graphics handler and empties the queue.
    void SendTexts();
    int32_t GetNumQueuedLines() const { return lines_.Size(); }

private:
    Array<CoreGraphics::DebugTextLine> lines_;
    RefPtr<RenderDebugText> message_;
};

}  // namespace Debug
