// The effect a hotspot condition plays when an item is placed on it, right or wrong.
#pragma once

namespace Conditions {

/// Sends the sound manager the effect named by the configuration's "sounds" entry
/// `configKey` when there is one, else the built-in name.
void PlayPlacementSound(const char* builtIn, const char* configKey);

}  // namespace Conditions
