/*
 * Registers RenderDebugText's class and message id as a Messaging::Message.
 */
#include "render/debug/renderdebugtext.h"

VANTRIS_IMPLEMENT_CLASS(Debug::RenderDebugText, "rdtx", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Debug::RenderDebugText)
