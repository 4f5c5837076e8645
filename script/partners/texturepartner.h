// Script::TexturePartner: the UI renderer's ("UIRenderer") texture preloading.
#pragma once

#include "foundation/util/string.h"

namespace Script {

class TexturePartner {
public:
    virtual ~TexturePartner() = default;
    virtual void PreloadTexture(const String& name) = 0;
    virtual void UnloadTexture(const String& name) = 0;
};

}  // namespace Script
