/*
 * Implements the ShaderServer class and its singleton on top of D3D9ShaderServer; constructor and
 * destructor only run the singleton macros.
 */
#include "render/shaders/shaderserver.h"

VANTRIS_IMPLEMENT_CLASS(CoreGraphics::ShaderServer, "SHSV", Direct3D9::D3D9ShaderServer)
VANTRIS_IMPLEMENT_SINGLETON(CoreGraphics::ShaderServer)

namespace CoreGraphics {

ShaderServer::ShaderServer() { VANTRIS_CONSTRUCT_SINGLETON }

ShaderServer::~ShaderServer() { VANTRIS_DESTRUCT_SINGLETON }

}  // namespace CoreGraphics
