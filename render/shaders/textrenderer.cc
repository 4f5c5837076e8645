/*
 * Implements the TextRenderer class and its singleton on top of D3D9TextRenderer; constructor and
 * destructor only run the singleton macros.
 */
#include "render/shaders/textrenderer.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::TextRenderer, "TXRR", Direct3D9::D3D9TextRenderer)
VANTRIS_IMPLEMENT_SINGLETON(CoreGraphics::TextRenderer)

namespace CoreGraphics {

TextRenderer::TextRenderer() { VANTRIS_CONSTRUCT_SINGLETON }

TextRenderer::~TextRenderer() { VANTRIS_DESTRUCT_SINGLETON }

}  // namespace CoreGraphics
