/*
 * Registers RenderDebugShapes' class and message id as a Messaging::Message.
 */
#include "render/debug/renderdebugshapes.h"

VANTRIS_IMPLEMENT_CLASS(Debug::RenderDebugShapes, "rdds", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Debug::RenderDebugShapes)
