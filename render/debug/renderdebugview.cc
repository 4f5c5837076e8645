/*
 * Registers RenderDebugView's class and message id as a Messaging::Message.
 */
#include "render/debug/renderdebugview.h"

VANTRIS_IMPLEMENT_CLASS(Debug::RenderDebugView, "rdvi", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Debug::RenderDebugView)
