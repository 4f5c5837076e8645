// One stored render record of the UI renderer: the texture resolved when the record was
// added (null when it names none) and a full copy of the record.
#pragma once

#include <cstdint>

#include "coreui/render/uirenderdata.h"
#include "foundation/core/ptr.h"
#include "render/resources/managedtexture.h"

struct RenderElement {
    // The renderer's arrival stamp: its table is ordered by draw order, then by this, so a
    // record is found by binary search. First, beside the draw order the search reads.
    uint64_t serial = 0;
    // Flushed and waiting for the table's next compaction (never seen by readers).
    bool flushed = false;
    RefPtr<Resources::ManagedTexture> texture;
    CoreUI::UIRenderData record;
};
