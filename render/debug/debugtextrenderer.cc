/*
 * A singleton that collects debug text lines during a frame, each tagged with the calling thread's
 * id. Once per frame, SendTexts puts them into a single RenderDebugText message, hands it directly
 * to the graphics interface's handler, and empties the queue.
 */
#include "render/debug/debugtextrenderer.h"

#include "foundation/threading/thread.h"
#include "render/debug/renderdebugtext.h"
#include "render/display/graphicsinterface.h"

VANTRIS_IMPLEMENT_CLASS(Debug::DebugTextRenderer, "DBTR", Core::RefCounted)
VANTRIS_IMPLEMENT_SINGLETON(Debug::DebugTextRenderer)

namespace Debug {

DebugTextRenderer::DebugTextRenderer() { VANTRIS_CONSTRUCT_SINGLETON }

DebugTextRenderer::~DebugTextRenderer() { VANTRIS_DESTRUCT_SINGLETON }

void DebugTextRenderer::AddText(const String& text, const float4& colour, const float2& position) {
    CoreGraphics::DebugTextLine line;
    line.threadId = Threading::Thread::GetMyThreadId();
    line.text = text;
    line.colour = colour;
    line.position = position;
    lines_.Append(line);
}

void DebugTextRenderer::SendTexts() {
    // One message per frame; it is reused while nobody else kept it, so a quiet frame
    // allocates nothing.
    if (!message_ || message_->GetRefCount() != 1) message_ = RenderDebugText::Create();
    const RefPtr<RenderDebugText>& msg = message_;
    msg->SetThreadId(Threading::Thread::GetMyThreadId());
    // Lines are set on the message before the queue is cleared below.
    msg->SetLines(lines_);
    Graphics::GraphicsInterface* graphics = Graphics::GraphicsInterface::Instance();
    // Without a graphics interface or handler the lines are discarded: the queue is still cleared.
    if (graphics && graphics->GetHandler()) graphics->GetHandler()->HandleMessage(msg.Get());
    lines_.Clear();
}

}  // namespace Debug
