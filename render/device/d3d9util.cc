/*
 * Maps a resource usage code onto a Direct3D 9 pool and usage flags, and only the usage code picks
 * the result. Code 0 gives the managed pool and write-only, 1 gives the default pool with dynamic
 * and write-only, and 2 gives system memory with dynamic alone.
 */
#include "render/device/d3d9util.h"

#include "foundation/core/debug.h"
#include "render/device/d3d9types.h"

namespace Direct3D9 {

int32_t D3D9Util::AsD3D9Pool(int32_t usage, int32_t) {
    switch (usage) {
    case 0: return D3D::POOL_MANAGED;
    case 1: return D3D::POOL_DEFAULT;
    case 2: return D3D::POOL_SYSTEMMEM;
    default: Error("D3D9Util::AsD3D9Pool(): invalid usage parameter!");
    }
}

uint32_t D3D9Util::AsD3D9Usage(int32_t usage, int32_t) {
    switch (usage) {
    case 0: return D3D::USAGE_WRITEONLY;
    case 1: return D3D::USAGE_DYNAMIC | D3D::USAGE_WRITEONLY;
    case 2: return D3D::USAGE_DYNAMIC;
    default: Error("D3D9Util::AsD3D9Usage(): invalid usage parameter!");
    }
}

}  // namespace Direct3D9
