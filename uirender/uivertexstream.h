// The UI renderer's vertex stream for one frame: the mapped vertex buffer, the vertex
// count and the batch list. Writers reserve room for a few vertices at a time; when the
// buffer is full the stream hands the batches written so far to its flush function (the
// renderer draws them), starts over at vertex 0 and the frame goes on, so a frame may
// need any number of vertices.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/util/array.h"
#include "uirender/uirenderbatch.h"

class UIVertexStream {
public:
    using FlushFunction = std::function<void(Array<UIRenderBatch>& batches)>;

    UIVertexStream() = default;
    /// Starts a frame on `vertices` (room for `capacity`); the flush function draws and
    /// then the stream maps again through `remap` (which answers the new write area).
    void Begin(UIVertex* vertices, int32_t capacity, Array<UIRenderBatch>* batches, FlushFunction flush,
               std::function<UIVertex*()> remap);
    /// Room for `count` vertices (at most the capacity) in a batch of this texture and
    /// shader: the last batch grows when it has both and ends where the room starts,
    /// else a new batch begins. Flushes first when the buffer has no room left.
    UIVertex* Reserve(int32_t count, const RefPtr<Resources::ManagedTexture>& texture,
                      const RefPtr<CoreGraphics::ShaderInstance>& shader, bool quads = false);
    /// Room for `count` quads of four corners each (corner order 0, 1, 2, 3 around the
    /// quad, triangles 0-3-1 and 3-2-1), in a batch of quads.
    UIVertex* ReserveQuads(int32_t count, const RefPtr<Resources::ManagedTexture>& texture,
                           const RefPtr<CoreGraphics::ShaderInstance>& shader) {
        return Reserve(4 * count, texture, shader, true);
    }
    /// Takes back the last `count` vertices of the last reservation, left unwritten (a
    /// writer that reserved for more than it wrote); a batch left empty goes.
    void GiveBack(int32_t count);
    /// Ends the current batch: the next reservation starts a new one even when it matches.
    void BreakBatch() { breakBatch_ = true; }
    /// Vertices written since the last flush (the position of the next one).
    int32_t GetVertexCount() const { return vertexCount_; }
    int32_t GetCapacity() const { return capacity_; }
    int32_t GetFlushCount() const { return flushCount_; }
    Array<UIRenderBatch>& GetBatches() { return *batches_; }
    UIVertex* GetVertices() const { return vertices_; }

private:
    UIVertex* vertices_ = nullptr;
    int32_t capacity_ = 0;
    int32_t vertexCount_ = 0;
    int32_t flushCount_ = 0;
    bool breakBatch_ = true;
    Array<UIRenderBatch>* batches_ = nullptr;
    FlushFunction flush_;
    std::function<UIVertex*()> remap_;
};
