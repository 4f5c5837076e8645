/*
 * Plays a placement sound through the sound manager. A name set in the configuration replaces the
 * built-in name.
 */
#include "script/conditions/placementsound.h"

#include "game/configmanagerbase.h"
#include "game/messages/q2dgamefeature/starteffect.h"
#include "script/partners.h"

namespace Conditions {

void PlayPlacementSound(const char* builtIn, const char* configKey) {
    String name(builtIn);
    // If the manager is missing or is not a ConfigManagerBase, the cast gives null and the
    // built-in name is kept.
    if (auto* config = dynamic_cast<ConfigManagerBase*>(Script::Partners::FindManager("ConfigManager"))) {
        if (config->HasAttr("sounds", configKey)) name = config->GetString("sounds", configKey);
    }
    RefPtr<Q2DGameFeature::StartEffect> msg = Q2DGameFeature::StartEffect::Create();
    msg->name = name;
    Script::Partners::Send("SoundManager", msg.Get());
}

}  // namespace Conditions
