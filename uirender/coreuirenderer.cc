/*
 * Gives the device renderer a singleton instance; it adds no behaviour of its own.
 */
#include "uirender/coreuirenderer.h"

VANTRIS_IMPLEMENT_CLASS(CoreUI::CoreUIRenderer, "CUIR", Win360CoreUIRenderer)
VANTRIS_IMPLEMENT_SINGLETON(CoreUI::CoreUIRenderer)

namespace CoreUI {

CoreUIRenderer::CoreUIRenderer() { VANTRIS_CONSTRUCT_SINGLETON }

CoreUIRenderer::~CoreUIRenderer() { VANTRIS_DESTRUCT_SINGLETON }

}  // namespace CoreUI
