// The UI renderer the graphics handler creates: the device renderer under its final name.
#pragma once

#include "uirender/win360coreuirenderer.h"

namespace CoreUI {

class CoreUIRenderer final : public Win360CoreUIRenderer {
    VANTRIS_DECLARE_CLASS(CoreUIRenderer)
    VANTRIS_DECLARE_SINGLETON(CoreUIRenderer)

public:
    CoreUIRenderer();
    ~CoreUIRenderer() override;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::CoreUIRenderer);
