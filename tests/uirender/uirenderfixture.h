// Shared set-up of the UI renderer's logic tests: the renderer opened without a device
// (its vertex stream lives in memory), records built as the widget library builds them,
// and loaded textures made from plain pixels.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "coreui/render/uirenderdata.h"
#include "render/device/texture.h"
#include "uirender/coreuirenderer.h"

namespace UIRenderTest {

inline RefPtr<CoreGraphics::Texture> LoadedTexture(int32_t width = 4, int32_t height = 4) {
    RefPtr<CoreGraphics::Texture> texture = CoreGraphics::Texture::Create();
    texture->SetupFromPixels(width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 255));
    return texture;
}

/// A kind-0/1 quad from clip-space left, top, right, bottom.
inline CoreUI::UIRenderData Quad(int32_t id, int32_t order, float l, float t, float r, float b,
                                 const char* texture = "", int32_t kind = CoreUI::UIRenderData::ElementQuad) {
    const float2 uv[4] = {float2(0, 0), float2(1, 0), float2(1, 1), float2(0, 1)};
    const point corners[4] = {point(l, t, 0), point(r, t, 0), point(r, b, 0), point(l, b, 0)};
    return CoreUI::UIRenderData::Quad(id, float4(1, 1, 1, 1), order, uv, corners, 7, texture, kind);
}

inline CoreUI::UIRenderData PlainQuad(int32_t id, int32_t order) {
    const point corners[4] = {point(-1, 1, 0), point(1, 1, 0), point(1, -1, 0), point(-1, -1, 0)};
    return CoreUI::UIRenderData::PlainQuad(id, order, corners, float4(1, 0, 0, 1), 7);
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = CoreUI::CoreUIRenderer::Create();
        renderer->Open();
        renderer->Update(0, 0.5);  // no splash pictures: the splash ends at once
    }
    void TearDown() override {
        renderer->Close();
        renderer = nullptr;
    }
    /// Adds the records as one RenderUIElements message does.
    void Show(std::initializer_list<CoreUI::UIRenderData> records) {
        Array<CoreUI::UIRenderData> all;
        for (const auto& r : records) all.Append(r);
        renderer->SetRenderElements(all);
    }
    void Show(const std::vector<CoreUI::UIRenderData>& records) {
        Array<CoreUI::UIRenderData> all;
        for (const auto& r : records) all.Append(r);
        renderer->SetRenderElements(all);
    }
    /// Makes the texture table's entry for `name` a loaded texture.
    void LoadTexture(const char* name) {
        const auto& textures = renderer->GetTextures();
        const int32_t index = textures.FindIndex(InternedString(name));
        ASSERT_NE(index, -1) << name;
        textures.ValueAtIndex(index).texture->SetResource(LoadedTexture().Get());
    }
    /// The vertices the last frame wrote.
    const UIVertex* Vertices() {
        auto* v = static_cast<const UIVertex*>(renderer->GetVertexBuffer()->Map(CoreGraphics::VertexBuffer::MapRead));
        renderer->GetVertexBuffer()->Unmap();
        return v;
    }

    RefPtr<CoreUI::CoreUIRenderer> renderer;
};

}  // namespace UIRenderTest
