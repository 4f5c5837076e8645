// MaskManager: click masks, so that a scene entity reacts to clicks only where its
// picture is opaque. After each level load it cuts, for every entity of the level that
// names a click mask (a model name), the alpha of the model's texture rectangle out of
// the texture's PNG; the input manager's hit test and the painting game ask HitTest.
// PNG files are read through the IO server, so textures inside archives work too.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "game/manager.h"
#include "scene2d/q2dmodel.h"

class MaskManager : public Game::Manager {
    VANTRIS_DECLARE_CLASS(MaskManager)
    VANTRIS_DECLARE_SINGLETON(MaskManager)

public:
    /// One byte per pixel, 0x00 transparent or 0xFF opaque, rows from the top. Copies
    /// share the bytes; the manager frees them in UnloadMasks.
    struct ClickMask {
        uint8_t* data = nullptr;
        int32_t size = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    MaskManager();
    ~MaskManager() override;

    void OnActivate() override;
    void OnDeactivate() override;
    /// Builds the masks of the current level.
    void OnLoad() override;

    /// Whether the point (entity-local pixels) lies on the named mask; true without one.
    bool HitTest(float x, float y, const String& maskName) const;

    void LoadLevelMasks();
    void UnloadMasks();
    void LoadEntityMask(const String& maskName);
    RefPtr<Q2D::Q2DModel> LoadModelMask(const String& maskName);
    bool LoadPngMask(const String& textureName);

    const SortedMap<String, ClickMask>& GetEntityMasks() const { return entityMasks_; }
    const SortedMap<String, ClickMask>& GetTextureMasks() const { return textureMasks_; }

private:
    SortedMap<String, RefPtr<Q2D::Q2DModel>> maskModels_;
    SortedMap<String, ClickMask> textureMasks_;
    SortedMap<String, ClickMask> entityMasks_;
};

VANTRIS_REGISTER_CLASS(MaskManager);
