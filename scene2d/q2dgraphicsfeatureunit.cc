#include "scene2d/q2dgraphicsfeatureunit.h"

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

void Q2DGraphicsFeatureUnit::OnEndFrame() {
    if (sceneServer_.IsValid() && sceneServer_->IsOpen()) sceneServer_->OnFrame();
    FeatureUnit::OnEndFrame();
}
