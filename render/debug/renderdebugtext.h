// Carries one thread's debug text lines to the graphics handler.
#pragma once

#include "foundation/messaging/message.h"
#include "foundation/util/array.h"
#include "render/shaders/debugtextline.h"

namespace Debug {

class RenderDebugText : public Messaging::Message {
    VANTRIS_DECLARE_CLASS(RenderDebugText)
    VANTRIS_DECLARE_MSGID
    RenderDebugText() : threadId_(0) {}
    void SetThreadId(uint32_t id) { threadId_ = id; }
    uint32_t GetThreadId() const { return threadId_; }
    // Replaces the carried lines. DebugTextRenderer sets them each frame and then clears its own
    // list.
    void SetLines(const Array<CoreGraphics::DebugTextLine>& lines) { lines_ = lines; }
    const Array<CoreGraphics::DebugTextLine>& GetLines() const { return lines_; }

private:
    // Stays 0 until SetThreadId. DebugTextRenderer sets it to the id of the sending thread.
    uint32_t threadId_;
    Array<CoreGraphics::DebugTextLine> lines_;
};

}  // namespace Debug
