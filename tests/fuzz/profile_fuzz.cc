// Fuzz target: a player's profile settings file, loaded by the user-profile loader as at
// start. A damaged profile must be skipped with a message, never end the game.
#include <cstdint>

#include "game/userprofile.h"
#include "tests/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Setup(FuzzSupport::FatalErrors::AreFaults);
    const String path = FuzzSupport::WriteInput(data, size, "profile.xml");
    RefPtr<UserProfile> profile = UserProfile::Create();
    if (profile->Load(path)) {
        const SortedMap<String, Variant>& attrs = profile->GetAttrs();
        for (int32_t i = 0; i < attrs.Size(); i++) profile->GetAttr(attrs.KeyAtIndex(i));
    }
    return 0;
}
