/*
 * Keeps a two-part overlay that names the current level. OnActivate creates a translucent black
 * quad and, on a higher layer, a green text line in the "default" font. OnLoad moves the current
 * level name to previousLevel and writes the new name into the text. OnDeactivate takes both parts
 * off the world stage when they are on it. OnFrame and OnSave do nothing.
 */
#include "managers/debugconsolemanager.h"

#include "game/basegamefeatureunit.h"
#include "properties/worldstage.h"
#include "scene2d/q2dstage.h"

VANTRIS_IMPLEMENT_CLASS(DebugConsoleManager, "DEBU", Game::Manager)
VANTRIS_IMPLEMENT_SINGLETON(DebugConsoleManager)

namespace {

// Draw orders far above any scene entity; the text above the band.
constexpr int32_t BandLayer = 2000000;
constexpr int32_t TextLayer = 2100000;

// Takes the entity off the world stage when it is on it.
void RemoveFromWorldStage(const RefPtr<Q2D::Q2DEntity>& entity) {
    // The entity list is scanned first, so RemoveEntity is called only for an entity that is
    // really on the stage.
    Q2D::Q2DStage* stage = Q2DGameFeature::WorldStage();
    if (!entity || !stage) return;
    const Array<RefPtr<Q2D::Q2DEntity>>& entities = stage->GetEntities();
    for (int32_t i = 0; i < entities.Size(); i++) {
        if (entities[i].Get() == entity.Get()) {
            stage->RemoveEntity(entity);
            return;
        }
    }
}

}  // namespace

DebugConsoleManager::DebugConsoleManager() { VANTRIS_CONSTRUCT_SINGLETON }

DebugConsoleManager::~DebugConsoleManager() { VANTRIS_DESTRUCT_SINGLETON }

void DebugConsoleManager::OnActivate() {
    // The base activation is not run: the overlay is all this manager does.
    overlayQuad = Q2D::Q2DQuad::Create();
    // Black at alpha 0.7, from the top-left origin across a 1024 by 250 area.
    overlayQuad->colour = float4(0.0f, 0.0f, 0.0f, 0.7f);
    overlayQuad->dirty = true;
    overlayQuad->position = float4(0.0f, 0.0f, 0.0f, 1.0f);
    overlayQuad->dirty = true;
    overlayQuad->layer = BandLayer;
    overlayQuad->dirty = true;
    overlayQuad->size = float4(1024.0f, 250.0f, 0.0f, 1.0f);
    overlayQuad->dirty = true;

    overlayText = Q2D::Q2DText::Create();
    overlayText->colour = float4(0.0f, 1.0f, 0.0f, 1.0f);
    overlayText->dirty = true;
    overlayText->position = float4(0.0f, 0.0f, 0.0f, 1.0f);
    overlayText->dirty = true;
    overlayText->layer = TextLayer;
    overlayText->dirty = true;
    overlayText->size = float4(500.0f, 25.0f, 0.0f, 1.0f);
    overlayText->dirty = true;
    overlayText->fontName = "default";
    overlayText->dirty = true;
}

void DebugConsoleManager::OnDeactivate() {
    RemoveFromWorldStage(overlayQuad.Get());
    RemoveFromWorldStage(overlayText.Get());
    overlayQuad = nullptr;
}

void DebugConsoleManager::OnFrame() {}

void DebugConsoleManager::OnLoad() {
    // The name the last load set becomes previousLevel. Without a BaseGameFeatureUnit the current
    // name is empty.
    previousLevel = currentLevel;
    currentLevel = BaseGameFeatureUnit::HasInstance() ? BaseGameFeatureUnit::Instance()->GetCurrentLevel() : String();
    // Before OnActivate has built the text, only the names are updated.
    if (overlayText) {
        overlayText->text = currentLevel;
        overlayText->dirty = true;
    }
}

void DebugConsoleManager::OnSave() {}
