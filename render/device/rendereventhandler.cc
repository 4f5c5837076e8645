/*
 * Registers the render event handler base class under code "RDEH".
 */
#include "render/device/rendereventhandler.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::RenderEventHandler, "RDEH", Core::RefCounted)
