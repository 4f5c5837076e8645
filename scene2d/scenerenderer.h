// Q2D::SceneRenderer: where scene entities send their render records. The interface
// renderer registers its implementation with Set (it forwards to the UI renderer and the
// UI manager's element ids, the font manager's measuring and the graphics handler); until
// one is registered this base serves as the null back end: it hands out element ids,
// draws nothing and answers no finish query. Used by the models and the scene entities.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/messaging/message.h"
#include "foundation/util/string.h"

namespace Q2D {

class SceneRenderer {
public:
    virtual ~SceneRenderer();

    /// The registered renderer of this thread, or the null back end.
    static SceneRenderer* Get();
    /// Registers `renderer` for this thread (null restores the null back end).
    static void Set(SceneRenderer* renderer);

    /// Scene records share the UI renderer with the interface elements, whose ids the
    /// widget manager counts up from 0: scene ids start here, so the two never meet.
    static constexpr int32_t FirstSceneId = 0x40000000;

    /// Called before the scene files the records of `count` entities (a hint for room).
    virtual void ExpectRecords(int32_t count);
    /// Called when a record needs an id; ids start at FirstSceneId (never 0).
    virtual int32_t AcquireElementId();
    /// Called to add a textured quad or replace the record with the same id.
    virtual void AddElementRecord(int32_t id, const float2 uvs[4], const float4 vertices[4], int32_t layer,
                                  const float4& colour, const String& texture, int32_t flag, float extra);
    /// Called to add a plain coloured quad.
    virtual void AddQuadRecord(int32_t id, int32_t layer, const float4 corners[4], const float4& colour,
                               float extra);
    /// Called to add a particle effect or update the record with the same id; `restart`
    /// starts a held record's effect anew, from its first particle.
    virtual void AddParticleRecord(int32_t id, int32_t layer, const float4& position, const float4& colour,
                                   const String& effect, bool repeat, bool positionMode, const float values[6],
                                   bool restart);
    virtual void AddTextRecord(int32_t id, int32_t layer, const float4& position, const float4& size,
                               const String& text, const float4& colour, const String& font, int32_t format,
                               float rotation);
    virtual void AddVideoRecord(int32_t id, int32_t layer, const float4 corners[4], const String& path,
                                const String& name, bool visible, const float4& colour, bool paused, bool looping);
    virtual void AddEffectRecord(int32_t id, int32_t layer, const float4 corners[4], const String& effectClass);
    /// Called when the records filed so far should reach the renderer now, not with the
    /// frame's own sending (a freshly loaded level's first records, under its loading screen).
    virtual void SendRecords();
    /// Called when an element leaves the screen.
    virtual void RemoveElement(int32_t id);
    /// Called when a model has read its texture name.
    virtual void LoadTexture(const String& name, int32_t flag);
    /// The extent of a text laid out in a box, as the font manager measures it.
    virtual float4 MeasureText(const float2& position, const float2& size, int32_t format, const String& font,
                               const String& text);
    /// Called to hand a finish query (CoreUI::ParticleFinished, VideoFinished or
    /// EffectFinished) to the graphics handler; the renderer answers it later.
    virtual void PostFinishQuery(const RefPtr<Messaging::Message>& query);

private:
    int32_t nextId_ = FirstSceneId - 1;
};

}  // namespace Q2D
