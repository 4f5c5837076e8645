// UIFeatureUnit: the game feature unit of the interface. It creates UIManager and the
// UIRenderer collector, opens and closes the manager, and once per frame stores the frame
// time, runs UIManager::Update and Render and flushes the collected render records.
#pragma once

#include "coreui/render/uirenderer.h"
#include "coreui/uimanager.h"
#include "foundation/core/ptr.h"
#include "foundation/core/singleton.h"
#include "game/featureunit.h"

class UIFeatureUnit : public FeatureUnit {
    VANTRIS_DECLARE_CLASS(UIFeatureUnit)
    VANTRIS_DECLARE_SINGLETON(UIFeatureUnit)

public:
    UIFeatureUnit();
    ~UIFeatureUnit() override;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

    const RefPtr<CoreUI::UIManager>& GetUIManager() const { return uiManager_; }

private:
    RefPtr<CoreUI::UIManager> uiManager_;
    RefPtr<CoreUI::UIRenderer> uiRenderer_;
};

VANTRIS_REGISTER_CLASS(UIFeatureUnit);
