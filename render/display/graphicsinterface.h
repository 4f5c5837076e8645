// The one front object through which the game reaches the render side. Its handler runs
// every call at once on the calling thread (no queue, no lock); a message is answered
// before Send or SendWait returns. Reached from any thread through Instance().
#pragma once

#include "foundation/core/rttimacros.h"
#include "render/display/graphicsinterfacebase.h"

namespace Graphics {

class GraphicsInterface : public GraphicsInterfaceBase {
    VANTRIS_DECLARE_CLASS(GraphicsInterface)

    GraphicsInterface();
    ~GraphicsInterface() override;

    /// The process-wide interface, or null.
    static GraphicsInterface* Instance() { return instance_; }
    static bool HasInstance() { return instance_ != nullptr; }

    /// Creates and opens the graphics handler.
    virtual void Open();
    /// Closes and releases the handler.
    virtual void Close();
    bool IsOpen() const { return handler_.IsValid(); }
    /// One frame of the render side.
    void DoWork();
    /// Hands the message to the handler at once; the handled flag is not touched.
    void Send(const RefPtr<Messaging::Message>& msg);
    /// As Send, then sets the message's handled flag.
    void SendWait(const RefPtr<Messaging::Message>& msg);

private:
    static GraphicsInterface* instance_;
};

}  // namespace Graphics
VANTRIS_REGISTER_CLASS(Graphics::GraphicsInterface);
