// The base of the graphics front object: holds the graphics handler.
#pragma once

#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "render/display/graphicshandler.h"

namespace Graphics {

class GraphicsInterfaceBase : public Core::RefCounted {
public:
    const RefPtr<GraphicsHandler>& GetHandler() const { return handler_; }

protected:
    RefPtr<GraphicsHandler> handler_;
};

}  // namespace Graphics
