/*
 * Registers RenderDevice, the final class over the Direct3D9 render device, under code "RDVC",
 * with singleton construct and destruct hooks.
 */
#include "render/device/renderdevice.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::RenderDevice, "RDVC", Direct3D9::D3D9RenderDevice)
VANTRIS_IMPLEMENT_SINGLETON(CoreGraphics::RenderDevice)

namespace CoreGraphics {

RenderDevice::RenderDevice() { VANTRIS_CONSTRUCT_SINGLETON }

RenderDevice::~RenderDevice() { VANTRIS_DESTRUCT_SINGLETON }

}  // namespace CoreGraphics
