// One stored render record of the UI renderer: the texture resolved when the record was
// added (null when it names none) and a full copy of the record.
#pragma once

#include "coreui/render/uirenderdata.h"
#include "foundation/core/ptr.h"
#include "render/resources/managedtexture.h"

struct RenderElement {
    RefPtr<Resources::ManagedTexture> texture;
    CoreUI::UIRenderData record;
};
