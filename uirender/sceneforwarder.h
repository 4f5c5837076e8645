// The 2D scene's way to the screen: scene entities hand their render records to
// Q2D::SceneRenderer; this implementation passes them to the interface layer's collector
// (CoreUI::UIRenderer), measures texts with the game's font manager (the font server when
// there is none) and hands finish queries to the graphics interface. The program registers one for its main thread. Header only:
// the scene library comes after this one, so only the program, which links both, builds it.
#pragma once

#if __has_include("scene2d/scenerenderer.h")
#include "scene2d/scenerenderer.h"
// Tells other code that the scene renderer is present and this forwarder is built.
#define VANTRIS_HAS_SCENE_RENDERER 1

#include "coreui/render/uirenderer.h"
#include "foundation/math/scalar.h"
#include "managers/fontmanager.h"
#include "render/display/graphicsinterface.h"
#include "uirender/fontserver.h"

class SceneForwarder : public Q2D::SceneRenderer {
public:
    SceneForwarder() {
        // A collector is created only when none exists, and collector_ then keeps it alive as long
        // as the forwarder. Every call still goes through the singleton either way.
        if (!CoreUI::UIRenderer::HasInstance()) collector_ = CoreUI::UIRenderer::Create();
    }

    void ExpectRecords(int32_t count) override { Collector()->ExpectNewRecords(count); }
    void AddElementRecord(int32_t id, const float2 uvs[4], const float4 vertices[4], int32_t layer,
                          const float4& colour, const String& texture, int32_t flag, float extra) override {
        // The collector takes points, so the w of each corner is dropped.
        const point corners[4] = {Point(vertices[0]), Point(vertices[1]), Point(vertices[2]), Point(vertices[3])};
        Collector()->AddElementRecord(id, uvs, corners, layer, colour, texture, flag, extra);
    }
    void AddQuadRecord(int32_t id, int32_t layer, const float4 corners[4], const float4& colour,
                       float extra) override {
        const point points[4] = {Point(corners[0]), Point(corners[1]), Point(corners[2]), Point(corners[3])};
        Collector()->AddQuad(id, layer, points, colour, extra);
    }
    void AddParticleRecord(int32_t id, int32_t layer, const float4& position, const float4& colour,
                           const String& effect, bool repeat, bool positionMode, const float values[6],
                           bool restart) override {
        // Each of the six values goes through ClampToInt and is passed in order; the flags go
        // through unchanged.
        Collector()->AddParticle(id, layer, Point(position), colour, effect, repeat, positionMode, ClampToInt(values[0]),
                                 ClampToInt(values[1]), ClampToInt(values[2]), ClampToInt(values[3]),
                                 ClampToInt(values[4]), ClampToInt(values[5]), restart);
    }
    void AddTextRecord(int32_t id, int32_t layer, const float4& position, const float4& size, const String& text,
                       const float4& colour, const String& font, int32_t format, float rotation) override {
        // The collector takes the font before the colour and the text after it, unlike the
        // record's order.
        Collector()->AddText(id, layer, Point(position), Point(size), font, colour, text, format, rotation);
    }
    void AddVideoRecord(int32_t id, int32_t layer, const float4 corners[4], const String& path, const String& name,
                        bool visible, const float4& colour, bool paused, bool looping) override {
        const point points[4] = {Point(corners[0]), Point(corners[1]), Point(corners[2]), Point(corners[3])};
        Collector()->AddVideo(id, layer, points, path, name, visible, colour, paused, looping);
    }
    void AddEffectRecord(int32_t id, int32_t layer, const float4 corners[4], const String& effectClass) override {
        const point points[4] = {Point(corners[0]), Point(corners[1]), Point(corners[2]), Point(corners[3])};
        Collector()->AddEffect(id, layer, points, effectClass);
    }
    // Sending the records is the collector's flush.
    void SendRecords() override { Collector()->Flush(); }
    void RemoveElement(int32_t id) override { Collector()->RemoveElement(id); }
    // Any nonzero flag becomes true.
    void LoadTexture(const String& name, int32_t flag) override { Collector()->LoadTexture(name, flag != 0); }
    float4 MeasureText(const float2& position, const float2& size, int32_t format, const String& font,
                       const String& text) override {
        // The game's font manager measures first, and the font server is used only when it is
        // absent.
        if (FontManager::HasInstance())
            return FontManager::Instance()->MeasureText(position.x(), position.y(), size.x(), size.y(), format, text,
                                                        font);
        // With neither present, the text measures as zero size at its position.
        if (!QuarvelText::FontServer::HasInstance()) return float4(position.x(), position.y(), 0, 0);
        return QuarvelText::FontServer::Instance()->GetFont(font)->GetTextExtent(position.x(), position.y(), size.x(),
                                                                                 size.y(), format, text);
    }
    void PostFinishQuery(const RefPtr<Messaging::Message>& query) override {
        // Without a graphics interface the query is dropped.
        if (Graphics::GraphicsInterface::HasInstance()) Graphics::GraphicsInterface::Instance()->Send(query);
    }

private:
    static point Point(const float4& v) { return point(v.x(), v.y(), v.z()); }
    CoreUI::UIRenderer* Collector() { return CoreUI::UIRenderer::Instance(); }

    // Set only when the constructor created the collector, and null otherwise.
    RefPtr<CoreUI::UIRenderer> collector_;
};

#endif
