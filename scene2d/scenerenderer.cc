/*
 * Implements the per-thread renderer registration and the null back end. Every record and query
 * method here does nothing, and MeasureText returns a zero extent. Only AcquireElementId keeps
 * state. Get prefers the registered renderer; otherwise it creates one null instance per thread on
 * first use.
 */
#include "scene2d/scenerenderer.h"

namespace Q2D {

namespace {
thread_local SceneRenderer* registeredRenderer = nullptr;
thread_local SceneRenderer* nullRenderer = nullptr;
}  // namespace

SceneRenderer::~SceneRenderer() {
    if (registeredRenderer == this) registeredRenderer = nullptr;
}

SceneRenderer* SceneRenderer::Get() {
    if (registeredRenderer != nullptr) return registeredRenderer;
    // One null back end per thread, kept for the thread's life so element ids stay unique.
    if (nullRenderer == nullptr) {
        static thread_local SceneRenderer instance;
        nullRenderer = &instance;
    }
    return nullRenderer;
}

void SceneRenderer::Set(SceneRenderer* renderer) { registeredRenderer = renderer; }

// Pre-increment from FirstSceneId - 1 yields FirstSceneId, then FirstSceneId + 1, and so on; the
// counter belongs to each instance, so the null back end and a registered renderer that keeps this
// method count separately.
int32_t SceneRenderer::AcquireElementId() { return ++nextId_; }

void SceneRenderer::AddElementRecord(int32_t, const float2[4], const float4[4], int32_t, const float4&,
                                     const String&, int32_t, float) {}

void SceneRenderer::AddQuadRecord(int32_t, int32_t, const float4[4], const float4&, float) {}

void SceneRenderer::AddParticleRecord(int32_t, int32_t, const float4&, const float4&, const String&, bool, bool,
                                      const float[6], bool) {}

void SceneRenderer::AddTextRecord(int32_t, int32_t, const float4&, const float4&, const String&, const float4&,
                                  const String&, int32_t, float) {}

void SceneRenderer::AddVideoRecord(int32_t, int32_t, const float4[4], const String&, const String&, bool,
                                   const float4&, bool, bool) {}

void SceneRenderer::AddEffectRecord(int32_t, int32_t, const float4[4], const String&) {}

void SceneRenderer::ExpectRecords(int32_t) {}

void SceneRenderer::SendRecords() {}

void SceneRenderer::RemoveElement(int32_t) {}

void SceneRenderer::LoadTexture(const String&, int32_t) {}

// A zero extent lets layout code run without a font manager; measured text then takes up no room.
float4 SceneRenderer::MeasureText(const float2&, const float2&, int32_t, const String&, const String&) {
    return float4(0.0f, 0.0f, 0.0f, 0.0f);
}

void SceneRenderer::PostFinishQuery(const RefPtr<Messaging::Message>&) {}

}  // namespace Q2D
