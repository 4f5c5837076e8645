/*
 * Implements the class machinery of ShaderVariationBase under code "SVBS", on top of RefCounted.
 */
#include "render/shaders/shadervariationbase.h"

VANTRIS_IMPLEMENT_CLASS(Base::ShaderVariationBase, "SVBS", Core::RefCounted)
