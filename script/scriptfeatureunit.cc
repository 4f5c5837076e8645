/*
 * Owns the two script managers while the unit is active. Activation attaches the template manager
 * first and then the script manager, and only after that runs the base activation.
 */
#include "script/scriptfeatureunit.h"

VANTRIS_IMPLEMENT_CLASS(ScriptFeatureUnit, "SCFU", FeatureUnit)
VANTRIS_IMPLEMENT_SINGLETON(ScriptFeatureUnit)

ScriptFeatureUnit::ScriptFeatureUnit() { VANTRIS_CONSTRUCT_SINGLETON }

ScriptFeatureUnit::~ScriptFeatureUnit() { VANTRIS_DESTRUCT_SINGLETON }

void ScriptFeatureUnit::SetScriptManager(const RefPtr<ScriptManager>& manager) { scriptManager_ = manager; }

void ScriptFeatureUnit::OnActivate() {
    templateManager_ = Script::ScriptTemplateManager::Create();
    // A manager passed to SetScriptManager before activation is kept; otherwise a new one is made.
    if (!scriptManager_) scriptManager_ = ScriptManager::Create();
    AttachManager(templateManager_.Get());
    AttachManager(scriptManager_.Get());
    FeatureUnit::OnActivate();
}

void ScriptFeatureUnit::OnDeactivate() {
    FeatureUnit::OnDeactivate();
    templateManager_ = nullptr;
    scriptManager_ = nullptr;
}
