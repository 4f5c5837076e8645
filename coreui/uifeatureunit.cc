/*
 * Drives the interface from the game loop. The constructor makes the manager and reuses a render
 * collector that already exists. Activation opens the manager. Each frame passes the frame-sync
 * time to the manager, updates and renders it, then flushes the collector before the base frame
 * runs. Deactivation closes the manager and drops both references.
 */
#include "coreui/uifeatureunit.h"

#include "foundation/framesync/framesynctimer.h"

VANTRIS_IMPLEMENT_CLASS(UIFeatureUnit, "UIFU", FeatureUnit)
VANTRIS_IMPLEMENT_SINGLETON(UIFeatureUnit)

UIFeatureUnit::UIFeatureUnit() {
    VANTRIS_CONSTRUCT_SINGLETON
    uiManager_ = CoreUI::UIManager::Create();
    // The collector may exist already (the splash made one before the units were attached).
    if (CoreUI::UIRenderer::HasInstance()) {
        uiRenderer_ = CoreUI::UIRenderer::Instance();
    } else {
        uiRenderer_ = CoreUI::UIRenderer::Create();
    }
}

UIFeatureUnit::~UIFeatureUnit() {
    if (uiManager_.IsValid() && uiManager_->IsOpen()) uiManager_->Close();
    uiManager_ = nullptr;
    uiRenderer_ = nullptr;
    VANTRIS_DESTRUCT_SINGLETON
}

void UIFeatureUnit::OnActivate() {
    FeatureUnit::OnActivate();
    if (!uiManager_.IsValid()) uiManager_ = CoreUI::UIManager::Create();
    if (!uiRenderer_.IsValid()) {
        // A unit activated again after OnDeactivate has dropped both references, so they are made
        // again here, reusing the collector singleton when one exists.
        uiRenderer_ = CoreUI::UIRenderer::HasInstance() ? CoreUI::UIRenderer::Instance() : CoreUI::UIRenderer::Create();
    }
    uiManager_->Open();
}

void UIFeatureUnit::OnDeactivate() {
    if (uiManager_.IsValid()) uiManager_->Close();
    uiManager_ = nullptr;
    uiRenderer_ = nullptr;
    FeatureUnit::OnDeactivate();
}

void UIFeatureUnit::OnFrame() {
    if (uiManager_.IsValid()) {
        if (FrameSync::FrameSyncTimer::HasInstance()) uiManager_->SetTime(FrameSync::FrameSyncTimer::Instance()->GetTime());
        uiManager_->Update();
        uiManager_->Render();
    }
    if (uiRenderer_.IsValid()) uiRenderer_->Flush();
    FeatureUnit::OnFrame();
}
