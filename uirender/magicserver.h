// The particle server: loads each ".mpt" effect once per name and hands every element that
// shows it an emitter of its own; owns the two particle shaders (normal and additive
// blending) that particles, text and page turns draw with. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/core/ptr.h"
#include "foundation/core/refcounted.h"
#include "foundation/core/rttimacros.h"
#include "foundation/core/singleton.h"
#include "foundation/util/sortedmap.h"
#include "foundation/util/string.h"
#include "render/shaders/shaderinstance.h"
#include "uirender/magicparticle.h"

namespace Magic {

class MagicServer : public Core::RefCounted {
    VANTRIS_DECLARE_CLASS(MagicServer)
    VANTRIS_DECLARE_SINGLETON(MagicServer)

public:
    MagicServer();
    ~MagicServer() override;

    void Open();
    void Close();
    bool IsOpen() const { return isOpen_; }
    /// A new emitter of the effect `name`, loading the effect on first use; null when the
    /// effect has no emitter.
    RefPtr<MagicParticle> CreateParticle(const String& name, uint8_t loopMode, uint8_t positionMode,
                                         const int32_t params[6]);
    void ChangeImage(const String& name, int32_t a, int32_t b, int32_t c, int32_t d);

    const RefPtr<CoreGraphics::ShaderInstance>& GetNormalShader() const { return normalShader_; }
    const RefPtr<CoreGraphics::ShaderInstance>& GetIntenseShader() const { return intenseShader_; }
    int32_t GetNumLoadedEffects() const { return particles_.Size(); }

private:
    RefPtr<CoreGraphics::ShaderInstance> normalShader_;
    RefPtr<CoreGraphics::ShaderInstance> intenseShader_;
    SortedMap<String, RefPtr<MagicParticle>> particles_;
    bool isOpen_;
};

}  // namespace Magic

VANTRIS_REGISTER_CLASS(Magic::MagicServer);
