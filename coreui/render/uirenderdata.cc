/*
 * Builds the interface layer's drawing records. Each factory starts from a default record and
 * writes only the fields its kind uses. The text, particle, video and effect factories write
 * through EditExtras, which gives the record its side block. The rectangle, quad and plain-quad
 * factories never touch the block, so those records stay without one. StampBlink stamps the blink
 * start from the frame timer when one exists.
 */
#include "coreui/render/uirenderdata.h"

#include "foundation/framesync/framesynctimer.h"

namespace CoreUI {

namespace {

// Maps normalised screen units (0 to 1, y down) to clip space (-1 to 1, y up). For example, (0.25,
// 0.5, 0.75, 1.0) becomes (-0.5, 0.0, 0.5, -1.0).
float4 ToClipSpace(const float4& rect) {
    return float4(2.0f * rect.x() - 1.0f, 1.0f - 2.0f * rect.y(), 2.0f * rect.z() - 1.0f,
                  1.0f - 2.0f * rect.w());
}

}  // namespace

// Here rect and clipRect share the same raw default values without conversion; only Rectangle
// derives clipRect from rect.
UIRenderData::UIRenderData()
    : id(0),
      threadId(-1),
      drawOrder(0),
      kind(ElementQuad),
      color(1.0f, 1.0f, 1.0f, 1.0f),
      cornerUV{float2(0, 0), float2(0, 0), float2(0, 0), float2(0, 0)},
      uvRect(0.0f, 0.0f, 1.0f, 1.0f),
      rect(10.0f, 10.0f, 20.0f, 20.0f),
      clipRect(10.0f, 10.0f, 20.0f, 20.0f),
      blinkTime(0.0),
      blinkStart(0.0),
      blinkColor(1.0f, 1.0f, 0.0f, 1.0f),
      baseColor(1.0f, 1.0f, 1.0f, 1.0f),
      fadeInTime(0.0),
      fadeOutTime(0.0),
      fadeInElapsed(0.0),
      fadeOutLeft(0.0),
      blinking(false),
      fadingIn(false),
      fadingOut(false),
      stopRequested(false),
      restart(false) {}

UIRenderData::~UIRenderData() = default;

UIRenderData UIRenderData::Rectangle(int32_t id, const float4& colour, const float4& rect,
                                     const float4& uvRect, int32_t drawOrder, int32_t threadId,
                                     const String& texture) {
    UIRenderData r;
    r.id = id;
    r.color = colour;
    // Rectangle, Quad, ParticleEffect and PlainQuad copy the colour into baseColor, whereas
    // TextBox and VideoQuad zero it.
    r.baseColor = colour;
    r.rect = rect;
    // Computed once at build time: changing rect later leaves clipRect as it was.
    r.clipRect = ToClipSpace(rect);
    r.uvRect = uvRect;
    r.drawOrder = drawOrder;
    r.threadId = threadId;
    r.texture = texture;
    r.kind = ElementQuad;
    return r;
}

UIRenderData UIRenderData::Quad(int32_t id, const float4& colour, int32_t drawOrder,
                                const float2 cornerUV[4], const point corners[4],
                                int32_t threadId, const String& texture, int32_t kind) {
    UIRenderData r;
    // Quad and FillQuad share one body, so a record built in place matches a returned one field
    // for field.
    FillQuad(r, id, colour, drawOrder, cornerUV, corners, threadId, texture, kind);
    return r;
}

void UIRenderData::FillQuad(UIRenderData& r, int32_t id, const float4& colour, int32_t drawOrder,
                            const float2 cornerUV[4], const point corners[4], int32_t threadId,
                            const String& texture, int32_t kind) {
    // Only id, the colours, order, corners, UVs, thread, texture and kind are written. Fields such
    // as rect, uvRect and the fade and blink state keep whatever r held, which is why r must be a
    // default record.
    r.id = id;
    r.color = colour;
    r.baseColor = colour;
    r.drawOrder = drawOrder;
    // Copies exactly four corners and four UVs, so both caller arrays must hold at least four
    // entries.
    for (int i = 0; i < 4; i++) {
        r.cornerUV[i] = cornerUV[i];
        r.corners[i] = corners[i];
    }
    r.threadId = threadId;
    r.texture = texture;
    r.kind = kind;
}

UIRenderData UIRenderData::TextBox(int32_t id, int32_t drawOrder, const point& topLeft,
                                   const point& size, int32_t threadId, const String& fontName,
                                   const float4& colour, const String& text, int32_t align,
                                   float angle) {
    UIRenderData r;
    r.id = id;
    r.drawOrder = drawOrder;
    // For a text, corners[0] is the top-left and corners[1] holds the width and height, not a
    // second corner.
    r.corners[0] = topLeft;
    r.corners[1] = size;
    r.threadId = threadId;
    r.color = colour;
    r.baseColor = float4(0.0f, 0.0f, 0.0f, 0.0f);
    r.blinkColor = float4(0.0f, 0.0f, 0.0f, 0.0f);
    // The first EditExtras call gives the record its side block; pictures never reach such a call.
    UIRenderExtras& extras = r.EditExtras();
    extras.fontName = fontName;
    extras.text = text;
    extras.align = align;
    extras.angle = angle;
    r.kind = Text;
    return r;
}

UIRenderData UIRenderData::ParticleEffect(int32_t id, const float4& colour, int32_t drawOrder,
                                          const point& position, int32_t threadId,
                                          const String& particleName, bool loop,
                                          bool positionMode, const int32_t imageParams[6]) {
    UIRenderData r;
    r.id = id;
    r.color = colour;
    r.baseColor = colour;
    r.drawOrder = drawOrder;
    // A particle record uses only corners[0], as the effect's position.
    r.corners[0] = position;
    r.threadId = threadId;
    UIRenderExtras& extras = r.EditExtras();
    extras.particleName = particleName;
    extras.loop = loop;
    extras.positionMode = positionMode;
    // All six image parameters are copied, so the caller's array must hold six entries.
    for (int i = 0; i < 6; i++) extras.imageParams[i] = imageParams[i];
    r.stopRequested = false;
    r.kind = Particle;
    return r;
}

UIRenderData UIRenderData::VideoQuad(int32_t id, int32_t drawOrder, const point corners[4],
                                     int32_t threadId, const String& videoName,
                                     const String& videoType, bool visible,
                                     const float4& colour, bool frozen, bool loop) {
    UIRenderData r;
    r.id = id;
    r.drawOrder = drawOrder;
    for (int i = 0; i < 4; i++) r.corners[i] = corners[i];
    r.threadId = threadId;
    r.color = colour;
    r.baseColor = float4(0.0f, 0.0f, 0.0f, 0.0f);
    r.blinkColor = float4(0.0f, 0.0f, 0.0f, 0.0f);
    UIRenderExtras& extras = r.EditExtras();
    extras.videoName = videoName;
    extras.videoType = videoType;
    // Visibility travels in the record itself, so a hidden video keeps its record instead of being
    // removed.
    extras.visible = visible;
    extras.frozen = frozen;
    extras.loop = loop;
    r.kind = Video;
    return r;
}

UIRenderData UIRenderData::PlainQuad(int32_t id, int32_t drawOrder, const point corners[4],
                                     const float4& colour, int32_t threadId) {
    UIRenderData r;
    r.id = id;
    r.drawOrder = drawOrder;
    for (int i = 0; i < 4; i++) r.corners[i] = corners[i];
    r.color = colour;
    r.baseColor = colour;
    // All three colours are set equal here, unlike the other factories.
    r.blinkColor = colour;
    r.threadId = threadId;
    r.kind = ColouredQuad;
    return r;
}

UIRenderData UIRenderData::TransitionEffect(int32_t id, int32_t drawOrder,
                                            const point corners[4], const String& effectClass,
                                            int32_t threadId) {
    UIRenderData r;
    r.id = id;
    r.drawOrder = drawOrder;
    for (int i = 0; i < 4; i++) r.corners[i] = corners[i];
    UIRenderExtras& extras = r.EditExtras();
    extras.effectClass = effectClass;
    // No colour is set, so an effect record keeps the default white colour and is built visible.
    extras.visible = true;
    r.threadId = threadId;
    r.kind = Effect;
    return r;
}

void UIRenderData::StampBlink(bool blink) {
    blinking = blink;
    // Without a frame timer, blinkStart becomes 0.0.
    blinkStart = FrameSync::FrameSyncTimer::HasInstance()
                     ? FrameSync::FrameSyncTimer::Instance()->GetTime()
                     : 0.0;
}

}  // namespace CoreUI
