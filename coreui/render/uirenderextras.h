// UIRenderExtras: the fields of a render record that only texts, particle effects, videos
// and transition effects use. A record keeps them in a block of their own, so a picture's
// record (the bulk of a level) stays small; UIRenderExtrasHandle owns that block.
#pragma once

#include <cstdint>

#include "foundation/util/string.h"

namespace CoreUI {

struct UIRenderExtras {
    /// The defaults, read by a record that has no block.
    static const UIRenderExtras& None();

    String particleName;
    String videoName;
    String videoType;
    String text;
    String fontName;
    String effectClass;
    bool visible = false;
    int32_t align = 0;
    bool loop = false;
    float angle = 0.0f;
    bool positionMode = false;
    bool frozen = false;
    int32_t imageParams[6] = {0, 0, 0, 0, 0, 0};
};

/// Owns a record's extras block, or none. A value: a copy copies the block, a move takes it
/// over. Blocks are recycled per thread, so records of texts and effects that are built
/// again every frame allocate nothing once the thread has held as many at a time before.
class UIRenderExtrasHandle {
public:
    UIRenderExtrasHandle() = default;
    UIRenderExtrasHandle(const UIRenderExtrasHandle& other);
    UIRenderExtrasHandle(UIRenderExtrasHandle&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    UIRenderExtrasHandle& operator=(const UIRenderExtrasHandle& other);
    UIRenderExtrasHandle& operator=(UIRenderExtrasHandle&& other) noexcept;
    ~UIRenderExtrasHandle() {
        if (block_ != nullptr) Recycle(block_);
    }

    const UIRenderExtras& Get() const { return block_ != nullptr ? *block_ : UIRenderExtras::None(); }
    /// The block to write, made (with the defaults) on first use.
    UIRenderExtras& Edit();
    bool HasBlock() const { return block_ != nullptr; }

private:
    /// A block with the defaults, recycled or new.
    static UIRenderExtras* Obtain();
    /// Resets the block and keeps it for the next Obtain of this thread.
    static void Recycle(UIRenderExtras* block);

    UIRenderExtras* block_ = nullptr;
};

}  // namespace CoreUI
