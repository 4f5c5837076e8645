/*
 * Hands out consecutive vertex ranges of a mapped buffer and records the batches that describe
 * them. When a reservation would overflow, the batches so far go to the flush function, the list
 * is cleared, the buffer is mapped again and writing resumes at vertex 0. Begin must run before
 * any reservation, and GiveBack trims only the tail of the last batch.
 */
#include "uirender/uivertexstream.h"

#include <algorithm>

#include "foundation/core/debug.h"

void UIVertexStream::Begin(UIVertex* vertices, int32_t capacity, Array<UIRenderBatch>* batches, FlushFunction flush,
                           std::function<UIVertex*()> remap) {
    vertices_ = vertices;
    capacity_ = capacity;
    vertexCount_ = 0;
    flushCount_ = 0;
    // The first reservation opens a new batch even if the list passed in already holds batches.
    breakBatch_ = true;
    batches_ = batches;
    flush_ = std::move(flush);
    remap_ = std::move(remap);
}

UIVertex* UIVertexStream::Reserve(int32_t count, const RefPtr<Resources::ManagedTexture>& texture,
                                  const RefPtr<CoreGraphics::ShaderInstance>& shader, bool quads) {
    if (count > capacity_) Error("UIVertexStream: %d vertices do not fit a stream of %d!", count, capacity_);
    // With capacity 16384 and 16380 written, reserving 6 flushes first, and the 6 then land at 0
    // to 5.
    if (vertexCount_ + count > capacity_) {
        if (flush_) flush_(*batches_);
        batches_->Clear();
        if (remap_) vertices_ = remap_();
        vertexCount_ = 0;
        breakBatch_ = true;
        flushCount_++;
    }
    UIRenderBatch* last = batches_->IsEmpty() ? nullptr : &batches_->Back();
    // A batch grows only if its vertices run right up to the current count; otherwise a new batch
    // starts, even with the same texture and shader.
    if (breakBatch_ || !last || last->texture.Get() != texture.Get() || last->shader.Get() != shader.Get() ||
        last->quads != quads || last->firstVertex + last->vertexCount != vertexCount_) {
        UIRenderBatch batch;
        batch.firstVertex = vertexCount_;
        batch.texture = texture;
        batch.shader = shader;
        batch.quads = quads;
        batches_->Append(batch);
        last = &batches_->Back();
        breakBatch_ = false;
    }
    last->vertexCount += count;
    UIVertex* out = vertices_ + vertexCount_;
    vertexCount_ += count;
    return out;
}

void UIVertexStream::GiveBack(int32_t count) {
    if (count <= 0 || !batches_ || batches_->IsEmpty()) return;
    UIRenderBatch& last = batches_->Back();
    // Clamped to the last batch: earlier batches are never shortened.
    count = std::min(count, last.vertexCount);
    last.vertexCount -= count;
    vertexCount_ -= count;
    if (last.vertexCount == 0) {
        batches_->EraseIndex(batches_->Size() - 1);
        // The next reservation starts a fresh batch rather than growing the one before the removed
        // batch.
        breakBatch_ = true;
    }
}
