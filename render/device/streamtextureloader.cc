/*
 * Registers StreamTextureLoader over D3D9StreamGrayTextureLoader under code "STXL".
 */
#include "render/device/streamtextureloader.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::StreamTextureLoader, "STXL", Direct3D9::D3D9StreamGrayTextureLoader)
