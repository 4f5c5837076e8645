// Loader of a particle effect file (".mpt"): reads it at once or through the IO thread as
// every stream loader does, then walks its tagged records into the MagicParticle.
#pragma once

#include "render/resources/streamresourceloader.h"

namespace Magic {

class MagicParticleLoader : public Resources::StreamResourceLoader {
    VANTRIS_DECLARE_CLASS(MagicParticleLoader)

public:
    bool SetupResourceFromStream(const RefPtr<IO::Stream>& stream) override { return ReadMptFile(stream); }
    /// A file that cannot be opened reads as empty (no emitter); a wrong magic, version or
    /// tag is fatal; a damaged record ends the reading with a warning.
    bool ReadMptFile(const RefPtr<IO::Stream>& stream);
};

}  // namespace Magic

VANTRIS_REGISTER_CLASS(Magic::MagicParticleLoader);
