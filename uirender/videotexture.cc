/*
 * Registers the video texture class, derived from the plain texture class.
 */
#include "uirender/videotexture.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::VideoTexture, "VTXR", CoreGraphics::Texture)
