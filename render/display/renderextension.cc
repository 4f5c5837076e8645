/*
 * Holds the registered factory and the active extension in two file-local pointers behind plain
 * getters and setters; both start null.
 */
#include "render/display/renderextension.h"

namespace Graphics {

namespace {
RenderExtensionFactory registeredFactory = nullptr;
RenderExtension* activeExtension = nullptr;
}  // namespace

// A later registration replaces the earlier one; the result is always true.
bool RegisterRenderExtension(RenderExtensionFactory factory) {
    registeredFactory = factory;
    return true;
}

RenderExtensionFactory GetRenderExtensionFactory() { return registeredFactory; }

RenderExtension* GetActiveRenderExtension() { return activeExtension; }

void SetActiveRenderExtension(RenderExtension* extension) { activeExtension = extension; }

}  // namespace Graphics
