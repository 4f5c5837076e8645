// The text renderer the graphics handler creates: debug text over the finished frame.
#pragma once

#include "render/shaders/d3d9textrenderer.h"

namespace CoreGraphics {

class TextRenderer : public Direct3D9::D3D9TextRenderer {
    VANTRIS_DECLARE_CLASS(TextRenderer)
    VANTRIS_DECLARE_SINGLETON(TextRenderer)

public:

    TextRenderer();
    ~TextRenderer() override;
};

}  // namespace CoreGraphics
