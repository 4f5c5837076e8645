// ScriptFeatureUnit: the feature unit of the script system. Activation creates and attaches
// the script template manager and then the script manager (the triggers, tasks and
// counter managers come with the 2D game unit's managers from the blueprints).
#pragma once

#include "foundation/core/singleton.h"
#include "game/featureunit.h"
#include "script/scriptmanager.h"
#include "script/scripttemplatemanager.h"

class ScriptFeatureUnit : public FeatureUnit {
    VANTRIS_DECLARE_CLASS(ScriptFeatureUnit)
    VANTRIS_DECLARE_SINGLETON(ScriptFeatureUnit)
public:
    ScriptFeatureUnit();
    ~ScriptFeatureUnit() override;

    void OnActivate() override;
    /// The base (managers deactivated and dropped), then both managers released.
    void OnDeactivate() override;
    /// Before activation: the script manager to use instead of a new one.
    virtual void SetScriptManager(const RefPtr<ScriptManager>& manager);

private:
    RefPtr<Script::ScriptTemplateManager> templateManager_;
    RefPtr<ScriptManager> scriptManager_;
};

VANTRIS_REGISTER_CLASS(ScriptFeatureUnit);
