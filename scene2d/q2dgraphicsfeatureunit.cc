#include "scene2d/q2dgraphicsfeatureunit.h"

#include "render/resources/resourcemanager.h"
#include "scene2d/scenerenderer.h"

VANTRIS_IMPLEMENT_CLASS(Q2DGraphicsFeatureUnit, "FWFX", FeatureUnit)
VANTRIS_IMPLEMENT_SINGLETON(Q2DGraphicsFeatureUnit)

Q2DGraphicsFeatureUnit::Q2DGraphicsFeatureUnit() { VANTRIS_CONSTRUCT_SINGLETON }

Q2DGraphicsFeatureUnit::~Q2DGraphicsFeatureUnit() { VANTRIS_DESTRUCT_SINGLETON }

void Q2DGraphicsFeatureUnit::OnActivate() {
    FeatureUnit::OnActivate();
    sceneServer_ = Q2D::Q2DServer::Create();
    sceneServer_->Open();
    worldStage_ = sceneServer_->CreateStage("worldstage");
}

void Q2DGraphicsFeatureUnit::OnDeactivate() {
    if (worldStage_.IsValid()) {
        sceneServer_->RemoveStage(worldStage_);
        worldStage_ = nullptr;
    }
    if (sceneServer_.IsValid()) sceneServer_->Close();
    FeatureUnit::OnDeactivate();
}

void Q2DGraphicsFeatureUnit::OnAfterLoad() {
    FeatureUnit::OnAfterLoad();
    // A level's first render pass files a record for each of its entities, and the renderer
    // takes them in when they are sent: thousands at once for a crowded level. Both happen
    // here, in the frame that loads the level, under the loading screen, instead of in the
    // first frames the player sees. The frame's own render pass then sends only changes.
    if (!worldStage_.IsValid()) return;
    worldStage_->RenderEntities();
    Q2D::SceneRenderer::Get()->SendRecords();
    // The renderer asks for the textures of records it takes in and knew nothing of (the
    // interface's pictures): they are read now too, as the graphics unit read the level's.
    if (Resources::ResourceManager::HasInstance()) Resources::ResourceManager::Instance()->FinishPendingLoads();
}

void Q2DGraphicsFeatureUnit::OnEndFrame() {
    if (sceneServer_.IsValid() && sceneServer_->IsOpen()) sceneServer_->OnFrame();
    FeatureUnit::OnEndFrame();
}
