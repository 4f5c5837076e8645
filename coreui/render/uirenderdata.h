// UIRenderData: one self-contained drawing request of the interface layer (an element or
// scene quad, a text, a particle effect, a video, a coloured quad, a transition effect or
// a debug rectangle). Producers build records; the UI renderer keeps copies and draws them.
// A plain value: strings are deep copies, corners are points (w always 1). The fields of
// texts, particles, videos and effects sit in a side block (Extras), which a picture's
// record has none of: a level files thousands of pictures at once.
#pragma once

#include <cstdint>

#include "coreui/render/uirenderextras.h"
#include "foundation/math/float2.h"
#include "foundation/math/float4.h"
#include "foundation/math/point.h"
#include "foundation/util/string.h"

namespace CoreUI {

class UIRenderData {
public:
    /// What a record draws.
    enum Kind : int32_t {
        ElementQuad = 0,
        SceneQuad = 1,
        Text = 2,
        Particle = 3,
        Video = 4,
        ColouredQuad = 5,
        Splash = 6,     // drawn by the start-up splash itself, never built
        Reserved = 7,   // never built; the renderer skips it
        Effect = 8,
    };

    UIRenderData();
    ~UIRenderData();
    UIRenderData(const UIRenderData& other) = default;
    UIRenderData& operator=(const UIRenderData& other) = default;
    // Moves take the strings' buffers over: a record passes through several tables on its
    // way to the renderer, and a copy allocates for every long name.
    UIRenderData(UIRenderData&& other) noexcept = default;
    UIRenderData& operator=(UIRenderData&& other) noexcept = default;

    /// A debug or plain rectangle (kind 0) in normalised screen units.
    static UIRenderData Rectangle(int32_t id, const float4& colour, const float4& rect,
                                  const float4& uvRect, int32_t drawOrder, int32_t threadId,
                                  const String& texture);
    /// An element (kind 0) or scene-model (kind 1) quad with clip-space corners.
    static UIRenderData Quad(int32_t id, const float4& colour, int32_t drawOrder,
                             const float2 cornerUV[4], const point corners[4], int32_t threadId,
                             const String& texture, int32_t kind);
    /// Writes what Quad returns into `r`, a default record (a record built where it is kept).
    static void FillQuad(UIRenderData& r, int32_t id, const float4& colour, int32_t drawOrder,
                         const float2 cornerUV[4], const point corners[4], int32_t threadId,
                         const String& texture, int32_t kind);
    /// A text box: top-left and size in virtual-screen pixels.
    static UIRenderData TextBox(int32_t id, int32_t drawOrder, const point& topLeft,
                                const point& size, int32_t threadId, const String& fontName,
                                const float4& colour, const String& text, int32_t align,
                                float angle);
    static UIRenderData ParticleEffect(int32_t id, const float4& colour, int32_t drawOrder,
                                       const point& position, int32_t threadId,
                                       const String& particleName, bool loop, bool positionMode,
                                       const int32_t imageParams[6]);
    static UIRenderData VideoQuad(int32_t id, int32_t drawOrder, const point corners[4],
                                  int32_t threadId, const String& videoName,
                                  const String& videoType, bool visible, const float4& colour,
                                  bool frozen, bool loop);
    static UIRenderData PlainQuad(int32_t id, int32_t drawOrder, const point corners[4],
                                  const float4& colour, int32_t threadId);
    static UIRenderData TransitionEffect(int32_t id, int32_t drawOrder, const point corners[4],
                                         const String& effectClass, int32_t threadId);

    /// Sets `blinking` and stamps `blinkStart` with the current frame time.
    void StampBlink(bool blink);

    /// The text, particle, video and effect fields (the defaults while the record has none).
    const UIRenderExtras& Extras() const { return extras_.Get(); }
    /// Those fields to write; the record gets its block on first use.
    UIRenderExtras& EditExtras() { return extras_.Edit(); }

    // What every record uses first, the drawing's fields at the front.
    int32_t id;
    int32_t threadId;
    int32_t drawOrder;
    int32_t kind;
    float4 color;
    point corners[4];
    float2 cornerUV[4];
    String texture;
    float4 uvRect;
    float4 rect;
    float4 clipRect;
    double blinkTime;
    double blinkStart;
    float4 blinkColor;
    float4 baseColor;
    double fadeInTime;
    double fadeOutTime;
    double fadeInElapsed;
    double fadeOutLeft;
    bool blinking;
    bool fadingIn;
    bool fadingOut;
    bool stopRequested;
    /// A particle record's update that starts its effect anew, from its first particle.
    bool restart;

private:
    UIRenderExtrasHandle extras_;
};

}  // namespace CoreUI
