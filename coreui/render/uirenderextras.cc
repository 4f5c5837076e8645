#include "coreui/render/uirenderextras.h"

namespace CoreUI {

namespace {

// The recycled blocks of this thread. Plain data, so it can still be read after the
// thread's objects with destructors are gone (records freed at process exit).
constexpr int32_t KeptBlocks = 1024;
struct FreeBlocks {
    UIRenderExtras* blocks[KeptBlocks];
    int32_t count;
    bool closed;  // the thread is ending: blocks are freed, not kept
};
thread_local FreeBlocks freeBlocks{};

// Frees the kept blocks when the thread ends.
struct FreeBlocksCloser {
    ~FreeBlocksCloser() {
        for (int32_t i = 0; i < freeBlocks.count; i++) delete freeBlocks.blocks[i];
        freeBlocks.count = 0;
        freeBlocks.closed = true;
    }
};

}  // namespace

const UIRenderExtras& UIRenderExtras::None() {
    static const UIRenderExtras none;
    return none;
}

UIRenderExtrasHandle::UIRenderExtrasHandle(const UIRenderExtrasHandle& other) {
    if (other.block_ != nullptr) {
        block_ = Obtain();
        *block_ = *other.block_;
    }
}

UIRenderExtrasHandle& UIRenderExtrasHandle::operator=(const UIRenderExtrasHandle& other) {
    if (other.block_ == nullptr) {
        if (block_ != nullptr) Recycle(block_);
        block_ = nullptr;
    } else if (block_ != other.block_) {
        Edit() = *other.block_;
    }
    return *this;
}

UIRenderExtrasHandle& UIRenderExtrasHandle::operator=(UIRenderExtrasHandle&& other) noexcept {
    if (this != &other) {
        if (block_ != nullptr) Recycle(block_);
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

UIRenderExtras& UIRenderExtrasHandle::Edit() {
    if (block_ == nullptr) block_ = Obtain();
    return *block_;
}

UIRenderExtras* UIRenderExtrasHandle::Obtain() {
    if (freeBlocks.count > 0) return freeBlocks.blocks[--freeBlocks.count];
    return new UIRenderExtras();
}

void UIRenderExtrasHandle::Recycle(UIRenderExtras* block) {
    if (freeBlocks.closed || freeBlocks.count == KeptBlocks) {
        delete block;
        return;
    }
    static thread_local FreeBlocksCloser closer;
    (void)closer;
    *block = UIRenderExtras();
    freeBlocks.blocks[freeBlocks.count++] = block;
}

}  // namespace CoreUI
