// EQuad: a flat quad in the element's colour, without texture (backdrops, darkening
// layers, the edges of a Rect). Views create them in code as well as layouts.
#pragma once

#include "coreui/element.h"

namespace CoreUI {

class EQuad : public Element {
    VANTRIS_DECLARE_CLASS(EQuad)

public:
    EQuad();
    ~EQuad() override;

    /// Sends a coloured-quad record while anything changed; children are not drawn.
    void Render() override;
};

}  // namespace CoreUI

VANTRIS_REGISTER_CLASS(CoreUI::EQuad);
