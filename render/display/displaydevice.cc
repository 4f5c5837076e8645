/*
 * Registers the final display device class and its singleton; every other behaviour is inherited
 * from D3D9DisplayDevice.
 */
#include "render/display/displaydevice.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::DisplayDevice, "DDVC", Direct3D9::D3D9DisplayDevice)
VANTRIS_IMPLEMENT_SINGLETON(CoreGraphics::DisplayDevice)

namespace CoreGraphics {

DisplayDevice::DisplayDevice() { VANTRIS_CONSTRUCT_SINGLETON }

DisplayDevice::~DisplayDevice() { VANTRIS_DESTRUCT_SINGLETON }

}  // namespace CoreGraphics
