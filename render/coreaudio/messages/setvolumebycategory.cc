/*
 * Registers SetVolumeByCategory as a Messaging::Message under code "svbc" with a message id; its
 * constructor keeps the header defaults for category, level and mute.
 */
#include "render/coreaudio/messages/setvolumebycategory.h"

VANTRIS_IMPLEMENT_CLASS(Audio::SetVolumeByCategory, "svbc", Messaging::Message)
VANTRIS_IMPLEMENT_MSGID(Audio::SetVolumeByCategory)

namespace Audio {

SetVolumeByCategory::SetVolumeByCategory() = default;

}  // namespace Audio
